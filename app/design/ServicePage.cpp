// The Service page: login and master key, device counters and limit, key-type
// preferences, the interface language, key statistics, tariffs and database upkeep.

#include "app/design/DesignKit.h"
#include "app/design/WindowDesign.h"

#include "support/ui/RadioGroup.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSpinBox>
#include <QTableView>

using namespace DesignKit;

namespace {

QWidget* BuildLogin(QWidget* parent)
{
    QGroupBox* box = GroupBox(parent, "gbLogin", "Сервисный режим");
    auto* grid = new QGridLayout(box);
    grid->addWidget(Label(box, "lPass", "Пароль"), 0, 0);
    QLineEdit* ePass = Edit(box, "ePass");
    ePass->setEchoMode(QLineEdit::Password);
    ePass->setMaxLength(8);
    grid->addWidget(ePass, 0, 1);
    grid->addWidget(Button(box, "bEnterPass", "  Войти"), 0, 2);
    grid->addWidget(Button(box, "bChangeMasterKey", "  Сменить мастер-ключ"), 1, 0, 1, 3);
    grid->addWidget(Button(box, "bDelMasterKey", "  Удалить мастер-ключ"), 2, 0, 1, 3);
    grid->addWidget(Button(box, "bChangePass", "  Сменить пароль"), 3, 0, 1, 3);
    return box;
}

QWidget* BuildCounters(QWidget* parent)
{
    QGroupBox* box = GroupBox(parent, "gbDeviceCounter", "Счётчик прибора");
    auto* grid = new QGridLayout(box);
    grid->addWidget(Label(box, "lAllWriteTitle", "Всего записано ключей"), 0, 0);
    QLabel* written = Label(box, "lAllWrite", "0");
    SetBold(written);
    grid->addWidget(written, 0, 1);
    grid->addWidget(Button(box, "bClearWrite", "Очистить"), 0, 2);
    grid->addWidget(Label(box, "lAllEraseTitle", "Всего стёрто ключей"), 1, 0);
    QLabel* erased = Label(box, "lAllErase", "0");
    SetBold(erased);
    grid->addWidget(erased, 1, 1);
    grid->addWidget(Button(box, "bClearErase", "Очистить"), 1, 2);
    grid->addWidget(Label(box, "lLimitTitle", "Лимит"), 2, 0);
    auto* limit = new QSpinBox(box);
    limit->setObjectName("lLimit");
    limit->setRange(0, 65535);
    grid->addWidget(limit, 2, 1);
    grid->addWidget(Button(box, "bEditLimit", "Установить"), 2, 2);
    for (const char* name : {"bClearWrite", "bClearErase", "bEditLimit", "lLimit"})
        box->findChild<QWidget*>(name)->setEnabled(false);
    return box;
}

QWidget* BuildMadeKeys(QWidget* parent)
{
    QGroupBox* box = GroupBox(parent, "gbMadeKeys", "Сделано ключей");
    auto* grid = new QGridLayout(box);
    grid->setVerticalSpacing(1);
    const QList<std::pair<const char*, const char*>> lines{
        {"lDallas", "Даллас"},        {"lMetakom", "Метаком"}, {"lMetakom1", "- инверт."},
        {"lMetakom2", "- неинверт."}, {"lCyf", "Цифрал"},      {"lCyf1", "- цифрал 1"},
        {"lCyf2", "- цифрал 2"},      {"lCyf3", "- цифрал 3"}, {"lTotalKeys", "Всего:"},
    };
    int row = 0;
    for (const auto& [name, caption] : lines) {
        grid->addWidget(Label(box, QString(name) + "Title", QString::fromUtf8(caption)), row, 0);
        QLabel* value = Label(box, name, "0");
        SetBold(value);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(value, row, 1);
        ++row;
    }
    return box;
}

// A framed panel headed by a bold, centred title; returns its column layout.
QVBoxLayout* TitledPanel(QFrame* panel, const QString& titleName, const QString& title)
{
    panel->setFrameShape(QFrame::StyledPanel);
    QVBoxLayout* col = Column(panel);
    QLabel* heading = Label(panel, titleName, title);
    SetBold(heading);
    heading->setAlignment(Qt::AlignCenter);
    col->addWidget(heading);
    return col;
}

QWidget* BuildStatistics(QWidget* parent)
{
    QFrame* panel = Panel(parent, "pStatistics");
    QVBoxLayout* col = TitledPanel(panel, "lStatisticsTitle", "Статистика");
    col->addWidget(BuildMadeKeys(panel));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Button(panel, "bReloadDeviceCount", "Обновить"));
    buttons->addWidget(Button(panel, "SpeedButton6", "Печать статистики"));
    col->addLayout(buttons);
    QCheckBox* keys = CheckBox(panel, "cbDelFromKeys", "Разрешить удаление из списка ключей");
    QCheckBox* orders = CheckBox(panel, "cbDelFromOrders", "Разрешить удаление из списка товарных чеков");
    keys->setEnabled(false);
    orders->setEnabled(false);
    col->addWidget(keys);
    col->addWidget(orders);
    col->addStretch();
    return panel;
}

QWidget* BuildTariffsAndUpkeep(QWidget* parent)
{
    QFrame* panel = Panel(parent, "pTariff");
    QVBoxLayout* col = TitledPanel(panel, "lTariffTitle", "Тарифы");
    auto* grTariff = new QTableView(panel);
    grTariff->setObjectName("grTariff");
    grTariff->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grTariff->verticalHeader()->hide();
    grTariff->setEditTriggers(QAbstractItemView::NoEditTriggers);
    col->addWidget(grTariff, 1);

    QPushButton* copy = Button(panel, "bCopyBase", "   Копирование базы");
    copy->setMinimumHeight(40);
    col->addWidget(copy);
    for (const auto& [name, caption] : {std::pair{"bDelAllKeys", "Очистить список ключей"},
                                        std::pair{"bDelAllOrder", "Очистить список тов. чеков"}}) {
        QPushButton* clear = Button(panel, name, QString::fromUtf8(caption));
        SetBold(clear);
        QPalette pal = clear->palette();
        pal.setColor(QPalette::ButtonText, QColor(128, 0, 0));
        clear->setPalette(pal);
        clear->setEnabled(false);
        col->addWidget(clear);
    }
    return panel;
}

} // namespace

namespace WindowDesign {

void BuildServicePage(QWidget* page)
{
    QVBoxLayout* layout = Column(page);
    QWidget* columns = Panel(page, "pServiceColumns");
    layout->addWidget(columns, 1);
    QHBoxLayout* row = Row(columns, 8);

    QWidget* left = Panel(columns, "pServiceLeft");
    QVBoxLayout* leftCol = Column(left);
    leftCol->addWidget(BuildLogin(left));
    leftCol->addWidget(BuildCounters(left));
    leftCol->addWidget(Radios(left, "rgMetacomType", "Устанавливть при считывании метакома",
                              {"Не инвертировать", "Инвертировать"}, 2));
    leftCol->addWidget(Radios(left, "rgCyfralType", "Выбирать при считывании цифрала",
                              {"Cyfral-1", "Cyfral-2", "Cyfral-3"}, 3));
    RadioGroup* lang = Radios(left, "rbLang", "Interface language", {"Russian", "English"}, 2);
    SetBold(lang);
    leftCol->addWidget(lang);
    leftCol->addStretch();
    row->addWidget(left);
    QWidget* right = Panel(columns, "pServiceRight");
    QVBoxLayout* rightCol = Column(right);
    rightCol->addWidget(BuildStatistics(right));
    rightCol->addWidget(BuildTariffsAndUpkeep(right), 1);
    row->addWidget(right, 1);

    layout->addWidget(BuildMessageLine(page, "lMessService"));
}

} // namespace WindowDesign
