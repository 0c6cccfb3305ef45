// The main window's frame (page control and pages), the three dialogs, and the
// lookup of components by name.

#include "app/design/DesignKit.h"
#include "app/design/WindowDesign.h"

#include <QDateEdit>
#include <QDialog>
#include <QGridLayout>
#include <QMainWindow>
#include <QRadioButton>
#include <QTabWidget>

using namespace DesignKit;

namespace WindowDesign {

MainWindow BuildMainWindow(QMainWindow* window)
{
    MainWindow out{};
    auto* pages = new QTabWidget(window);
    pages->setObjectName("PageControl");
    window->setCentralWidget(pages);
    out.PageControl = pages;

    // Each page is made under its name before its contents, so the pages and their
    // components come in design order; the archive's menu follows the Keys page.
    const auto addPage = [pages](const char* name, const char* caption) {
        auto* page = new QWidget(pages);
        page->setObjectName(name);
        pages->addTab(page, QString::fromUtf8(caption));
        return page;
    };
    out.keys = BuildKeysPage(addPage("tsKeys", " Ключи   "));
    out.menu = BuildArchiveMenu(window);
    out.order = BuildOrderPage(addPage("tsOrder", "Товарный чек"));
    out.service = BuildServicePage(addPage("tsService", "Сервис "));
    out.notepad = BuildNotepadPage(addPage("tsNotepad", "Блокнот"));
    out.cyfral = BuildCyfralPage(addPage("tsCyf", " Цифрал"));
    out.terminal = BuildTerminalPage(addPage("tsTerminal", "Терминал"));
    out.info = BuildInfoPage(addPage("tsInfo", "Инфо"));
    // The traffic log is only filled; the operator cannot reach its page.
    pages->setTabVisible(pages->indexOf(out.terminal.tsTerminal), false);
    pages->setCurrentIndex(0);
    return out;
}

namespace {

// A date in the short form of the program's language, with a drop-down calendar in
// that language too, whatever language the system speaks: these dialogs stay Russian.
QDateEdit* DatePicker(QWidget* parent, const QString& name)
{
    const QLocale russian(QLocale::Russian, QLocale::Russia);
    auto* picker = new QDateEdit(QDate::currentDate(), parent);
    picker->setObjectName(name);
    picker->setLocale(russian);
    picker->setCalendarPopup(true);
    picker->setDisplayFormat(russian.dateFormat(QLocale::ShortFormat));
    return picker;
}

QRadioButton* Radio(QWidget* parent, const QString& name, const QString& caption)
{
    auto* radio = new QRadioButton(caption, parent);
    radio->setObjectName(name);
    return radio;
}

// Both print dialogs: two choices, a period and an OK button.
PeriodDialog BuildPeriodDialog(QDialog* dialog, const QString& caption, const QString& allName,
                               const QString& allText, const QString& rangeText, const QString& beginName)
{
    PeriodDialog out{};
    dialog->setWindowTitle(caption);
    auto* grid = new QGridLayout(dialog);
    out.whole = Radio(dialog, allName, allText);
    out.whole->setChecked(true);
    grid->addWidget(out.whole, 0, 0, 1, 4);
    out.rbDiap = Radio(dialog, "rbDiap", rangeText);
    grid->addWidget(out.rbDiap, 1, 0, 1, 4);
    grid->addWidget(Label(dialog, "Label1", "Период с"), 2, 0);
    out.begin = DatePicker(dialog, beginName);
    grid->addWidget(out.begin, 2, 1);
    grid->addWidget(Label(dialog, "Label2", "по"), 2, 2);
    out.dtEnd = DatePicker(dialog, "dtEnd");
    grid->addWidget(out.dtEnd, 2, 3);
    out.SpeedButton1 = Button(dialog, "SpeedButton1", "OK");
    out.SpeedButton1->setFlat(true);
    SetBold(out.SpeedButton1);
    grid->addWidget(out.SpeedButton1, 3, 3);
    grid->setSizeConstraint(QLayout::SetFixedSize);
    return out;
}

} // namespace

PeriodDialog BuildPrintSetupDialog(QDialog* dialog)
{
    dialog->setObjectName("fmPrintSetup");
    return BuildPeriodDialog(dialog, "Настройка печати", "rbAll", "Печатать весь архив", "Печатать диапазон",
                             "dtStart");
}

PeriodDialog BuildStatOfDayDialog(QDialog* dialog)
{
    dialog->setObjectName("fmStatOfDay");
    return BuildPeriodDialog(dialog, "Печать статистики", "rbToday", "За сегодня", "Диапазон", "dtBegin");
}

NewPassDialog BuildNewPassDialog(QDialog* dialog)
{
    NewPassDialog out{};
    dialog->setObjectName("fmNewPass");
    dialog->setWindowTitle("Изменение пароля");
    dialog->setFixedSize(197, 141);
    QVBoxLayout* col = Column(dialog, 3);
    col->setContentsMargins(8, 6, 8, 6);
    col->addWidget(Label(dialog, "Label1", "Введите новый пароль"));
    for (const auto& [name, handle] : {std::pair{"ePass1", &out.ePass1}, std::pair{"ePass2", &out.ePass2}}) {
        if (handle == &out.ePass2)
            col->addWidget(Label(dialog, "Label2", "Повторите ввод пароля"));
        QLineEdit* box = Edit(dialog, name);
        box->setEchoMode(QLineEdit::Password);
        box->setMaxLength(8);
        SetBold(box);
        col->addWidget(box);
        *handle = box;
    }
    QFrame* buttons = Panel(dialog, "pButtons");
    QHBoxLayout* row = Row(buttons);
    row->setContentsMargins(0, 0, 0, 0);
    QPushButton* ok = Button(buttons, "bOK", "OK");
    SetBold(ok);
    ok->setAutoDefault(false);
    QPushButton* cancel = Button(buttons, "bCancel", "Cancel");
    cancel->setAutoDefault(false);
    row->addWidget(ok);
    row->addWidget(cancel);
    col->addWidget(buttons);
    out.bOK = ok;
    out.bCancel = cancel;
    return out;
}

} // namespace WindowDesign
