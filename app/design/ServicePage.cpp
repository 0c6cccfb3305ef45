// The Service page: login and master key, device counters and limit, key-type
// preferences, the interface language, key statistics, tariffs and database upkeep.

#include "app/design/DesignKit.h"
#include "app/design/WindowDesign.h"

#include "support/ui/RadioGroup.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSpinBox>
#include <QStyle>
#include <QTableView>

#include <tuple>

using namespace DesignKit;

namespace {

// Fills the login members of out. The password row takes three columns, and each management button
// below spans all three of them.
QWidget* BuildLogin(QWidget* parent, WindowDesign::ServicePage& out)
{
    QGroupBox* box = GroupBox(parent, "gbLogin", "Сервисный режим");
    auto* grid = new QGridLayout(box);
    out.lPass = Label(box, "lPass", "Пароль");
    grid->addWidget(out.lPass, 0, 0);
    out.ePass = Edit(box, "ePass");
    out.ePass->setEchoMode(QLineEdit::Password);
    // The limit is eight characters, the same as the new-password dialog's two boxes, so any
    // password set there fits here.
    out.ePass->setMaxLength(8);
    grid->addWidget(out.ePass, 0, 1);
    out.bEnterPass = Button(box, "bEnterPass", "  Войти");
    grid->addWidget(out.bEnterPass, 0, 2);
    out.bChangeMasterKey = Button(box, "bChangeMasterKey", "  Сменить мастер-ключ");
    grid->addWidget(out.bChangeMasterKey, 1, 0, 1, 3);
    out.bDelMasterKey = Button(box, "bDelMasterKey", "  Удалить мастер-ключ");
    grid->addWidget(out.bDelMasterKey, 2, 0, 1, 3);
    out.bChangePass = Button(box, "bChangePass", "  Сменить пароль");
    grid->addWidget(out.bChangePass, 3, 0, 1, 3);
    return box;
}

// Builds three rows of title, value and button. The write and erase totals are bold labels that
// start at "0", and the limit is a spin box.
QWidget* BuildCounters(QWidget* parent, WindowDesign::ServicePage& out)
{
    QGroupBox* box = GroupBox(parent, "gbDeviceCounter", "Счётчик прибора");
    auto* grid = new QGridLayout(box);
    grid->addWidget(Label(box, "lAllWriteTitle", "Всего записано ключей"), 0, 0);
    out.lAllWrite = Label(box, "lAllWrite", "0");
    SetBold(out.lAllWrite);
    grid->addWidget(out.lAllWrite, 0, 1);
    out.bClearWrite = Button(box, "bClearWrite", "Очистить");
    grid->addWidget(out.bClearWrite, 0, 2);
    grid->addWidget(Label(box, "lAllEraseTitle", "Всего стёрто ключей"), 1, 0);
    out.lAllErase = Label(box, "lAllErase", "0");
    SetBold(out.lAllErase);
    grid->addWidget(out.lAllErase, 1, 1);
    out.bClearErase = Button(box, "bClearErase", "Очистить");
    grid->addWidget(out.bClearErase, 1, 2);
    grid->addWidget(Label(box, "lLimitTitle", "Лимит"), 2, 0);
    out.lLimit = new QSpinBox(box);
    out.lLimit->setObjectName("lLimit");
    // The spin box accepts 0 to 65535, and values set outside that range are clamped to it.
    out.lLimit->setRange(0, 65535);
    grid->addWidget(out.lLimit, 2, 1);
    out.bEditLimit = Button(box, "bEditLimit", "Установить");
    grid->addWidget(out.bEditLimit, 2, 2);
    // The explicit initializer_list type is needed because the list mixes QPushButton* and
    // QSpinBox*, and a bare brace list could not deduce one element type. All four controls start
    // disabled, so only the figures show at first.
    for (QWidget* control :
         std::initializer_list<QWidget*>{out.bClearWrite, out.bClearErase, out.bEditLimit, out.lLimit})
        control->setEnabled(false);
    return box;
}

// The table drives the grid. Row i gets a title label named name+"Title" in column 0 and a bold,
// right-aligned value label named name in column 1, stored through the table's handle. For
// example, lCyf1 lands on row 5 as "lCyf1Title" and "lCyf1". The rows follow
// ServicePage::statistics().
QWidget* BuildMadeKeys(QWidget* parent, WindowDesign::ServicePage& out)
{
    QGroupBox* box = GroupBox(parent, "gbMadeKeys", "Сделано ключей");
    auto* grid = new QGridLayout(box);
    // A vertical spacing of 1 keeps the nine rows tight.
    grid->setVerticalSpacing(1);
    const std::tuple<const char*, const char*, QLabel**> lines[] = {
        {"lDallas", "Даллас", &out.lDallas},
        {"lMetakom", "Метаком", &out.lMetakom},
        {"lMetakom1", "- инверт.", &out.lMetakom1},
        {"lMetakom2", "- неинверт.", &out.lMetakom2},
        {"lCyf", "Цифрал", &out.lCyf},
        {"lCyf1", "- цифрал 1", &out.lCyf1},
        {"lCyf2", "- цифрал 2", &out.lCyf2},
        {"lCyf3", "- цифрал 3", &out.lCyf3},
        {"lTotalKeys", "Всего:", &out.lTotalKeys},
    };
    int row = 0;
    for (const auto& [name, caption, handle] : lines) {
        // The captions are narrow UTF-8 literals, so fromUtf8 keeps the Cyrillic intact.
        grid->addWidget(Label(box, QString(name) + "Title", QString::fromUtf8(caption)), row, 0);
        QLabel* value = Label(box, name, "0");
        SetBold(value);
        // Right alignment lines the counts up at their last digit whatever their width.
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(value, row, 1);
        *handle = value;
        ++row;
    }
    return box;
}

// A framed panel headed by a bold, centred title; returns its column layout.
QVBoxLayout* TitledPanel(QFrame* panel, const QString& titleName, const QString& title)
{
    // A styled frame sets the panel off from its neighbours in the column.
    panel->setFrameShape(QFrame::StyledPanel);
    QVBoxLayout* col = Column(panel);
    QLabel* heading = Label(panel, titleName, title);
    SetBold(heading);
    heading->setAlignment(Qt::AlignCenter);
    col->addWidget(heading);
    return col;
}

// Builds the headed statistics panel: the key counts, a row with refresh and print, and the two
// deletion checkboxes.
QWidget* BuildStatistics(QWidget* parent, WindowDesign::ServicePage& out)
{
    QFrame* panel = Panel(parent, "pStatistics");
    QVBoxLayout* col = TitledPanel(panel, "lStatisticsTitle", "Статистика");
    col->addWidget(BuildMadeKeys(panel, out));
    // The row is created without a parent. addLayout below takes ownership of it and places it
    // under the key counts.
    auto* buttons = new QHBoxLayout;
    out.bReloadDeviceCount = Button(panel, "bReloadDeviceCount", "Обновить");
    out.SpeedButton6 = Button(panel, "SpeedButton6", "Печать статистики");
    buttons->addWidget(out.bReloadDeviceCount);
    buttons->addWidget(out.SpeedButton6);
    col->addLayout(buttons);
    out.cbDelFromKeys = CheckBox(panel, "cbDelFromKeys", "Разрешить удаление из списка ключей");
    out.cbDelFromOrders = CheckBox(panel, "cbDelFromOrders", "Разрешить удаление из списка товарных чеков");
    // Both permissions start disabled.
    out.cbDelFromKeys->setEnabled(false);
    out.cbDelFromOrders->setEnabled(false);
    col->addWidget(out.cbDelFromKeys);
    col->addWidget(out.cbDelFromOrders);
    // The stretch keeps the content at the top when the panel is taller than it needs.
    col->addStretch();
    return panel;
}

QWidget* BuildTariffsAndUpkeep(QWidget* parent, WindowDesign::ServicePage& out)
{
    QFrame* panel = Panel(parent, "pTariff");
    QVBoxLayout* col = TitledPanel(panel, "lTariffTitle", "Тарифы");
    auto* grTariff = new QTableView(panel);
    out.grTariff = grTariff;
    grTariff->setObjectName("grTariff");
    // The tariff list never shows a vertical scroll bar; it relies on the stretch-1 height it gets
    // below.
    grTariff->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grTariff->verticalHeader()->hide();
    // With no edit triggers, tariff cells cannot be edited in place.
    grTariff->setEditTriggers(QAbstractItemView::NoEditTriggers);
    col->addWidget(grTariff, 1);

    QPushButton* copy = Button(panel, "bCopyBase", "   Копирование базы");
    copy->setMinimumHeight(40);
    // The icon is the current style's standard drive icon, so it follows the platform's look.
    copy->setIcon(copy->style()->standardIcon(QStyle::SP_DriveHDIcon));
    copy->setIconSize(QSize(24, 24));
    // The copy button takes the row's spare width (stretch 1). The last-copy column sits to its
    // right and is filled at the end of this function.
    auto* copyRow = new QHBoxLayout;
    copyRow->addWidget(copy, 1);
    auto* lastBackup = new QVBoxLayout;
    lastBackup->setSpacing(0);
    copyRow->addLayout(lastBackup);
    col->addLayout(copyRow);
    out.bCopyBase = copy;
    // Each tuple gives the object name, the caption and the ServicePage member that receives the
    // button.
    for (const auto& [name, caption, handle] :
         {std::tuple{"bDelAllKeys", "Очистить список ключей", &out.bDelAllKeys},
          std::tuple{"bDelAllOrder", "Очистить список тов. чеков", &out.bDelAllOrder}}) {
        QPushButton* clear = Button(panel, name, QString::fromUtf8(caption));
        *handle = clear;
        SetBold(clear);
        // The palette is copied, changed for the Active and Inactive groups only, and set back.
        // The Disabled group keeps the style's colours.
        QPalette pal = clear->palette();
        // Dark red while they can be pressed; greyed as any other button while the page
        // is locked, so a locked page does not look usable.
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
            pal.setColor(group, QPalette::ButtonText, QColor(128, 0, 0));
        clear->setPalette(pal);
        // Both clear buttons start disabled.
        clear->setEnabled(false);
        col->addWidget(clear);
    }
    // The day of the last good daily copy of the database, beside the copy button. The
    // labels come after the panel's other components, which keep their order.
    lastBackup->addWidget(Label(panel, "lLastBackupTitle", "Последняя копия:"));
    out.lLastBackup = Label(panel, "lLastBackup", "нет");
    SetBold(out.lLastBackup);
    lastBackup->addWidget(out.lLastBackup);
    return panel;
}

} // namespace

namespace WindowDesign {

// Builds two columns side by side, with the service message line under them across the page.
ServicePage BuildServicePage(QWidget* page)
{
    ServicePage out{};
    out.tsService = page;
    QVBoxLayout* layout = Column(page);
    QWidget* columns = Panel(page, "pServiceColumns");
    layout->addWidget(columns, 1);
    // The left column is added without stretch and the right one with stretch 1, so only the right
    // one widens with the page.
    QHBoxLayout* row = Row(columns, 8);

    QWidget* left = Panel(columns, "pServiceLeft");
    QVBoxLayout* leftCol = Column(left);
    leftCol->addWidget(BuildLogin(left, out));
    leftCol->addWidget(BuildCounters(left, out));
    out.rgMetacomType = Radios(left, "rgMetacomType", "Устанавливть при считывании метакома",
                               {"Не инвертировать", "Инвертировать"}, 2);
    leftCol->addWidget(out.rgMetacomType);
    out.rgCyfralType = Radios(left, "rgCyfralType", "Выбирать при считывании цифрала",
                              {"Cyfral-1", "Cyfral-2", "Cyfral-3"}, 3);
    leftCol->addWidget(out.rgCyfralType);
    // The language choice is captioned in English, unlike the Russian groups around it, and shown
    // bold.
    out.rbLang = Radios(left, "rbLang", "Interface language", {"Russian", "English"}, 2);
    SetBold(out.rbLang);
    leftCol->addWidget(out.rbLang);
    // The stretch keeps the left column's groups packed at the top.
    leftCol->addStretch();
    row->addWidget(left);
    QWidget* right = Panel(columns, "pServiceRight");
    QVBoxLayout* rightCol = Column(right);
    rightCol->addWidget(BuildStatistics(right, out));
    // Stretch 1 gives the tariffs and upkeep panel the right column's spare height, while the
    // statistics panel keeps its own size.
    rightCol->addWidget(BuildTariffsAndUpkeep(right, out), 1);
    row->addWidget(right, 1);

    // The message line is added last, so it sits under both columns.
    out.lMessService = BuildMessageLine(page, "lMessService");
    layout->addWidget(out.lMessService);
    return out;
}

} // namespace WindowDesign
