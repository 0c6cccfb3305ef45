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

QTabWidget* BuildMainWindow(QMainWindow* window)
{
    auto* pages = new QTabWidget(window);
    pages->setObjectName("PageControl");
    window->setCentralWidget(pages);

    struct PageSpec
    {
        const char* name;
        const char* caption;
        void (*build)(QWidget*);
    };
    const PageSpec specs[] = {
        {"tsKeys", " Ключи   ", BuildKeysPage},     {"tsOrder", "Товарный чек", BuildOrderPage},
        {"tsService", "Сервис ", BuildServicePage}, {"tsNotepad", "Блокнот", BuildNotepadPage},
        {"tsCyf", " Цифрал", BuildCyfralPage},      {"tsTerminal", "Терминал", BuildTerminalPage},
        {"tsInfo", "Инфо", BuildInfoPage},
    };
    for (const PageSpec& spec : specs) {
        auto* page = new QWidget(pages);
        page->setObjectName(spec.name);
        spec.build(page);
        pages->addTab(page, QString::fromUtf8(spec.caption));
        if (qstrcmp(spec.name, "tsKeys") == 0)
            BuildArchiveMenu(window);
    }
    // The traffic log is only filled; the operator cannot reach its page.
    pages->setTabVisible(pages->indexOf(pages->findChild<QWidget*>("tsTerminal")), false);
    pages->setCurrentIndex(0);
    return pages;
}

namespace {

QDateEdit* DatePicker(QWidget* parent, const QString& name)
{
    auto* picker = new QDateEdit(QDate::currentDate(), parent);
    picker->setObjectName(name);
    picker->setCalendarPopup(true);
    picker->setDisplayFormat(QLocale().dateFormat(QLocale::ShortFormat));
    return picker;
}

QRadioButton* Radio(QWidget* parent, const QString& name, const QString& caption)
{
    auto* radio = new QRadioButton(caption, parent);
    radio->setObjectName(name);
    return radio;
}

// Both print dialogs: two choices, a period and an OK button.
void BuildPeriodDialog(QDialog* dialog, const QString& caption, const QString& allName,
                       const QString& allText, const QString& rangeText, const QString& beginName)
{
    dialog->setWindowTitle(caption);
    auto* grid = new QGridLayout(dialog);
    QRadioButton* all = Radio(dialog, allName, allText);
    all->setChecked(true);
    grid->addWidget(all, 0, 0, 1, 4);
    grid->addWidget(Radio(dialog, "rbDiap", rangeText), 1, 0, 1, 4);
    grid->addWidget(Label(dialog, "Label1", "Период с"), 2, 0);
    grid->addWidget(DatePicker(dialog, beginName), 2, 1);
    grid->addWidget(Label(dialog, "Label2", "по"), 2, 2);
    grid->addWidget(DatePicker(dialog, "dtEnd"), 2, 3);
    QPushButton* ok = Button(dialog, "SpeedButton1", "OK");
    ok->setFlat(true);
    SetBold(ok);
    grid->addWidget(ok, 3, 3);
    grid->setSizeConstraint(QLayout::SetFixedSize);
}

} // namespace

void BuildPrintSetupDialog(QDialog* dialog)
{
    BuildPeriodDialog(dialog, "Настройка печати", "rbAll", "Печатать весь архив", "Печатать диапазон",
                      "dtStart");
}

void BuildStatOfDayDialog(QDialog* dialog)
{
    BuildPeriodDialog(dialog, "Печать статистики", "rbToday", "За сегодня", "Диапазон", "dtBegin");
}

void BuildNewPassDialog(QDialog* dialog)
{
    dialog->setWindowTitle("Изменение пароля");
    dialog->setFixedSize(197, 141);
    QVBoxLayout* col = Column(dialog, 2);
    col->addWidget(Label(dialog, "Label1", "Введите новый пароль"));
    for (const char* name : {"ePass1", "ePass2"}) {
        if (qstrcmp(name, "ePass2") == 0)
            col->addWidget(Label(dialog, "Label2", "Повторите ввод пароля"));
        QLineEdit* box = Edit(dialog, name);
        box->setEchoMode(QLineEdit::Password);
        box->setMaxLength(8);
        SetBold(box);
        col->addWidget(box);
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
}

} // namespace WindowDesign
