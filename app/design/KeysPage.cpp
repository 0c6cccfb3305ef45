// The Keys page: the device switch and mode lamps, the action buttons, the key
// editor, the Metakom and Cyfral choices, the status line and the key archive list.

#include "app/design/DesignKit.h"
#include "app/design/WindowDesign.h"

#include "support/ui/Lamp.h"
#include "support/ui/RadioGroup.h"

#include <QAction>
#include <QGridLayout>
#include <QHeaderView>
#include <QMenu>
#include <QTableView>

using namespace DesignKit;

namespace {

Lamp* NamedLamp(QWidget* parent, const QString& name)
{
    auto* lamp = new Lamp(parent);
    lamp->setObjectName(name);
    return lamp;
}

void BuildTopBar(QWidget* page, QBoxLayout* pageLayout, WindowDesign::KeysPage& out)
{
    QFrame* pTop = Panel(page, "pTop");
    pageLayout->addWidget(pTop);
    QHBoxLayout* top = Row(pTop, 8);

    QPushButton* bOpenClose = Button(pTop, "bOpenClose", "Включить");
    bOpenClose->setCheckable(true);
    bOpenClose->setMinimumSize(120, 30);
    // The lamp sits on the switch itself, at its left edge.
    Lamp* led = NamedLamp(bOpenClose, "ComLed1");
    led->setGeometry(6, 7, 16, 16);
    top->addWidget(bOpenClose);
    out.bOpenClose = bOpenClose;
    out.ComLed1 = led;
    out.bOption = Button(pTop, "bOption", "Настройка порта");
    top->addWidget(out.bOption);

    QFrame* pState = Panel(pTop, "pState");
    pState->setFrameShape(QFrame::StyledPanel);
    top->addWidget(pState, 1);
    QHBoxLayout* state = Row(pState, 6);
    QLabel* title = Label(pState, "lState", "Состояние");
    QFont titleFont("Verdana");
    titleFont.setBold(true);
    title->setFont(titleFont);
    SetColors(title, Qt::white, QColor(0, 0, 128));
    state->addWidget(title);
    const QStringList lampTexts{"Чтение", "Запись", "Создание", "Удаленние"};
    Lamp** lamps[] = {&out.sh1, &out.sh2, &out.sh3, &out.sh4};
    QLabel** labels[] = {&out.lb1, &out.lb2, &out.lb3, &out.lb4};
    for (int i = 0; i < lampTexts.size(); ++i) {
        *lamps[i] = NamedLamp(pState, QString("sh%1").arg(i + 1));
        *labels[i] = Label(pState, QString("lb%1").arg(i + 1), lampTexts.at(i));
        state->addWidget(*lamps[i]);
        state->addWidget(*labels[i]);
    }
    state->addStretch();
}

void BuildActions(QWidget* page, QBoxLayout* pageLayout, WindowDesign::KeysPage& out)
{
    QFrame* pActions = Panel(page, "pActions");
    pageLayout->addWidget(pActions);
    QHBoxLayout* row = Row(pActions, 6);
    out.bRead = Button(pActions, "bRead", "Прочитать");
    out.bSave = Button(pActions, "bSave", "Записать");
    out.bCreate = Button(pActions, "bCreate", "Создать");
    out.bDel = Button(pActions, "bDel", "Стереть");
    for (QPushButton* button : {out.bRead, out.bSave, out.bCreate, out.bDel})
        row->addWidget(button);
    // The options of read and write mode share two short columns; the mode display
    // shows only those of the current mode.
    auto* options = new QGridLayout;
    options->setHorizontalSpacing(10);
    options->setVerticalSpacing(0);
    out.cbAutoWrite = CheckBox(pActions, "cbAutoWrite", "Переходить в режим записи");
    out.cbAutoWrite->setChecked(true);
    options->addWidget(out.cbAutoWrite, 0, 0);
    out.cbEraseBeforeWrite = CheckBox(pActions, "cbEraseBeforeWrite", "Стирать перед записью");
    options->addWidget(out.cbEraseBeforeWrite, 1, 0);
    out.cbInc = CheckBox(pActions, "cbInc", "Инкремент");
    options->addWidget(out.cbInc, 0, 1);
    out.cbRnd = CheckBox(pActions, "cbRnd", "Случайный код");
    options->addWidget(out.cbRnd, 1, 1);
    row->addLayout(options);
    row->addStretch();
}

void BuildKeyEditor(QWidget* page, QBoxLayout* pageLayout, WindowDesign::KeysPage& out)
{
    QFrame* panelKey = Panel(page, "PanelKey");
    panelKey->setFrameShape(QFrame::StyledPanel);
    pageLayout->addWidget(panelKey);
    auto* grid = new QGridLayout(panelKey);
    grid->setContentsMargins(6, 4, 6, 4);
    grid->addWidget(Label(panelKey, "lCrc", "crc"), 0, 0, Qt::AlignCenter);
    grid->addWidget(Label(panelKey, "lKeyCode", "Код ключа"), 0, 1, 1, 6, Qt::AlignCenter);
    grid->addWidget(Label(panelKey, "lFam", "fam"), 0, 7, Qt::AlignCenter);

    QFont boxFont("Courier New");
    boxFont.setPixelSize(20);
    for (int n = 1; n <= 8; ++n) {
        QLineEdit* box = Edit(panelKey, QString("Edit%1").arg(n));
        box->setFont(boxFont);
        box->setMaxLength(2);
        box->setAlignment(Qt::AlignCenter);
        box->setFixedWidth(44);
        box->setText("--");
        box->setReadOnly(true);
        grid->addWidget(box, 1, n - 1);
        out.edits[n - 1] = box;
    }
    QLineEdit* crc = out.edits[0];
    crc->setFocusPolicy(Qt::NoFocus);
    QFont crcFont = boxFont;
    crcFont.setBold(true);
    crc->setFont(crcFont);
    SetColors(crc, Qt::black, QColor(212, 212, 212));
    SetColors(out.edits[7], Qt::black, QColor(255, 255, 193));

    out.pPast4Bytes = Panel(panelKey, "pPast4Bytes");
    out.bPast4Bytes = Button(out.pPast4Bytes, "bPast4Bytes", "вставить из буфера обмена");
    Row(out.pPast4Bytes)->addWidget(out.bPast4Bytes);
    out.pPast4Bytes->hide();
    grid->addWidget(out.pPast4Bytes, 1, 8);

    out.bShowCRC = Button(panelKey, "bShowCRC", "Показать CRC");
    out.bShowCRC->hide(); // present for its handler, never shown to the operator

    QFrame* pMaked = Panel(panelKey, "pMakedKeys");
    QHBoxLayout* maked = Row(pMaked);
    maked->addWidget(Label(pMaked, "lMakedKeys", "Записано:"));
    QLabel* count = Label(pMaked, "lMakedKeysCount", QString());
    SetBold(count);
    maked->addWidget(count);
    pMaked->hide();
    grid->addWidget(pMaked, 1, 9);
    out.pMakedKeys = pMaked;
    out.lMakedKeysCount = count;
    grid->setColumnStretch(10, 1);
}

void BuildKeyTypes(QWidget* page, QBoxLayout* pageLayout, WindowDesign::KeysPage& out)
{
    QFrame* pTypes = Panel(page, "pKeyTypes");
    pageLayout->addWidget(pTypes);
    QHBoxLayout* row = Row(pTypes, 8);
    RadioGroup* rg02 = Radios(pTypes, "rg02", "Метаком", {"Не инвертировать", "Инвертировать"}, 2);
    RadioGroup* rg04 = Radios(pTypes, "rg04", "Цифрал", {"Cyfral-1", "Cyfral-2", "Cyfral-3"}, 3);
    rg02->setEnabled(false);
    rg04->setEnabled(false);
    row->addWidget(rg02);
    row->addWidget(rg04);
    row->addStretch();
    out.rg02 = rg02;
    out.rg04 = rg04;
}

QLabel* MessageLine(QWidget* parent, const QString& name)
{
    QLabel* line = Label(parent, name, QString());
    QFont font("Verdana");
    font.setPixelSize(24);
    line->setFont(font);
    line->setAlignment(Qt::AlignCenter);
    line->setWordWrap(true);
    line->setMinimumHeight(34);
    SetColors(line, Qt::red, QColor(255, 255, 223));
    return line;
}

} // namespace

namespace WindowDesign {

QLabel* BuildMessageLine(QWidget* parent, const QString& name)
{
    return MessageLine(parent, name);
}

KeysPage BuildKeysPage(QWidget* page)
{
    KeysPage out{};
    out.tsKeys = page;
    QVBoxLayout* layout = Column(page, 2);
    BuildTopBar(page, layout, out);
    BuildActions(page, layout, out);
    BuildKeyEditor(page, layout, out);
    BuildKeyTypes(page, layout, out);
    out.lMess = MessageLine(page, "lMess");
    layout->addWidget(out.lMess);

    auto* gr = new QTableView(page);
    gr->setObjectName("gr");
    gr->setAlternatingRowColors(true);
    gr->setSelectionBehavior(QAbstractItemView::SelectRows);
    gr->setSelectionMode(QAbstractItemView::SingleSelection);
    gr->setContextMenuPolicy(Qt::CustomContextMenu);
    gr->verticalHeader()->hide();
    layout->addWidget(gr, 1);
    out.gr = gr;

    QFrame* bar = Panel(page, "pArchBar");
    QHBoxLayout* row = Row(bar);
    out.bPrintArch = Button(bar, "bPrintArch", "Печать архива");
    row->addWidget(out.bPrintArch);
    row->addStretch();
    out.bCreateOrder = Button(bar, "bCreateOrder", "Создать товарный чек");
    row->addWidget(out.bCreateOrder);
    layout->addWidget(bar);
    return out;
}

ArchiveMenu BuildArchiveMenu(QWidget* window)
{
    auto* pm = new QMenu(window);
    pm->setObjectName("pm");
    auto* load = new QAction("Считать выбранную запись", pm);
    load->setObjectName("ppReadCurrentToBuff");
    auto* copy = new QAction("Скопировать номер в буфер обмена", pm);
    copy->setObjectName("N1");
    pm->addAction(load);
    pm->addAction(copy);
    return {pm, load, copy};
}

} // namespace WindowDesign
