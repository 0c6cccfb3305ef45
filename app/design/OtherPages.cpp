// The receipts, Notepad, Cyfral, Terminal and Info pages.

#include "app/design/DesignKit.h"
#include "app/design/PictureControl.h"
#include "app/design/WindowDesign.h"
#include "report/ui/ReportPreview.h"

#include <QHeaderView>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTableView>
#include <QTextBrowser>
#include <QToolButton>

using namespace DesignKit;

namespace {

// Every list on these pages has this look. A click marks one whole row and never a single cell or
// several rows. Rows alternate in colour, and the row-number header is hidden, so no row numbers
// show.
QTableView* Grid(QWidget* parent, const QString& name)
{
    auto* grid = new QTableView(parent);
    grid->setObjectName(name);
    grid->setAlternatingRowColors(true);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->hide();
    return grid;
}

} // namespace

namespace WindowDesign {

OrderPage BuildOrderPage(QWidget* page)
{
    // Aggregate order is tsOrder, grOrders, bShowOrder, frPreview, preview. The page is stored at
    // once, and the four nulls are filled in below.
    OrderPage out{page, nullptr, nullptr, nullptr, nullptr};
    QVBoxLayout* layout = Column(page);
    out.grOrders = Grid(page, "grOrders");
    // Stretch 2 here against the preview's 3 splits the spare height about two to three. For
    // example, with 500 spare pixels the list gets about 200 and the preview about 300.
    layout->addWidget(out.grOrders, 2);
    out.bShowOrder = Button(page, "bShowOrder", "Просмотр товарного чека");
    SetBold(out.bShowOrder);
    layout->addWidget(out.bShowOrder);
    // The receipt preview: the report engine's pane, with its tool bar, in a titled frame.
    out.frPreview = GroupBox(page, "frPreview", "Предварительный просмотр");
    // The pane is a child of frPreview. The layout that Column gives the frame is not kept,
    // because the pane is its only widget.
    out.preview = new ReportPreview(out.frPreview);
    Column(out.frPreview)->addWidget(out.preview);
    layout->addWidget(out.frPreview, 3);
    return out;
}

NotepadPage BuildNotepadPage(QWidget* page)
{
    // Value-initialised, so every handle is null until the lines below set it.
    NotepadPage out{};
    out.tsNotepad = page;
    QVBoxLayout* layout = Column(page);
    QFrame* bar = Panel(page, "pNotepadBar");
    QHBoxLayout* row = Row(bar);
    out.bnpAdd = Button(bar, "bnpAdd", "Добавить");
    out.bnpSave = Button(bar, "bnpSave", "Сохранить");
    out.bnpCancel = Button(bar, "bnpCancel", "Отменить");
    // The page opens with Save and Cancel greyed, so only Add and Delete can be pressed at first.
    out.bnpSave->setEnabled(false);
    out.bnpCancel->setEnabled(false);
    out.bnpDel = Button(bar, "bnpDel", "Удалить");
    // The list's order is the left-to-right order on the bar. Delete is created after the two
    // disable calls but still comes last.
    for (QPushButton* button : {out.bnpAdd, out.bnpSave, out.bnpCancel, out.bnpDel})
        row->addWidget(button);
    // The stretch keeps the four buttons packed at the left of the bar.
    row->addStretch();
    layout->addWidget(bar);
    out.grNotepad = Grid(page, "grNotepad");
    // Not a tab stop: a click still gives it the focus for its keys.
    out.grNotepad->setFocusPolicy(Qt::ClickFocus);
    // Stretch 1 gives the list all the height under the bar, and the bar keeps its own size.
    layout->addWidget(out.grNotepad, 1);
    return out;
}

CyfralPage BuildCyfralPage(QWidget* page)
{
    CyfralPage out{};
    out.tsCyf = page;
    QHBoxLayout* layout = Row(page);
    QFrame* left = Panel(page, "pCyfList");
    // The list side has a fixed 301-pixel width, so only the picture side grows with the page.
    left->setFixedWidth(301);
    QVBoxLayout* leftCol = Column(left);
    leftCol->setContentsMargins(0, 0, 0, 0);
    out.DBGridEh1 = Grid(left, "DBGridEh1");
    leftCol->addWidget(out.DBGridEh1, 1);
    QFrame* navigator = Panel(left, "DBNavigator1");
    QHBoxLayout* nav = Row(navigator, 2);
    nav->setContentsMargins(0, 0, 0, 0);
    // Each tuple names the CyfralPage member to fill (as a pointer to member), the object name,
    // the glyph and the tooltip. `out.*slot = button` stores the new button through that pointer.
    // The list's order is the buttons' left-to-right order.
    for (const auto& [slot, name, glyph, hint] :
         {std::tuple{&CyfralPage::nbInsert, "nbInsert", "+", "Добавить"},
          std::tuple{&CyfralPage::nbDelete, "nbDelete", "-", "Удалить"},
          std::tuple{&CyfralPage::nbPost, "nbPost", "✓", "Сохранить"},
          std::tuple{&CyfralPage::nbCancel, "nbCancel", "✗", "Отменить"}}) {
        auto* button = new QToolButton(navigator);
        button->setObjectName(name);
        // The glyphs and hints are narrow literals, read as UTF-8 so the symbols and Cyrillic text
        // come through.
        button->setText(QString::fromUtf8(glyph));
        button->setToolTip(QString::fromUtf8(hint));
        nav->addWidget(button);
        out.*slot = button;
    }
    out.DBNavigator1 = navigator;
    // The stretch keeps the four navigator buttons at the left.
    nav->addStretch();
    leftCol->addWidget(navigator);
    layout->addWidget(left);

    QFrame* right = Panel(page, "pCyfPicture");
    QVBoxLayout* rightCol = Column(right);
    rightCol->setContentsMargins(0, 0, 0, 0);
    // The splitter is vertical, with the picture above and the description below. The operator can
    // drag the 4-pixel handle between them.
    auto* splitter = new QSplitter(Qt::Vertical, right);
    splitter->setObjectName("RxSplitter1");
    out.RxSplitter1 = splitter;
    splitter->setHandleWidth(4);
    // BuildPictureControl adds the picture to the splitter itself, so it is the first pane. The
    // description panel is added after it as the second pane.
    out.pDBImage1 = BuildPictureControl(splitter, "pDBImage1");
    QFrame* description = Panel(splitter, "pCyfDescription");
    QVBoxLayout* descCol = Column(description, 0);
    descCol->setContentsMargins(0, 0, 0, 0);
    QLabel* heading = Label(description, "lDescriptionTitle", "Описание");
    SetBold(heading);
    heading->setAlignment(Qt::AlignCenter);
    // The heading is white on navy, a bar above the memo.
    SetColors(heading, Qt::white, QColor(0, 0, 128));
    descCol->addWidget(heading);
    auto* memo = new QPlainTextEdit(description);
    memo->setObjectName("DBMemo1");
    out.DBMemo1 = memo;
    // The memo is black on pale yellow. Stretch 1 lets it fill the panel under the heading.
    SetColors(memo, Qt::black, QColor(255, 255, 204));
    descCol->addWidget(memo, 1);
    splitter->addWidget(description);
    // The starting heights are 410 and 150 pixels. If the splitter has a different height, Qt
    // shares that height out in the same proportion; with 280 pixels, for example, the panes get
    // roughly 205 and 75.
    splitter->setSizes({410, 150});
    rightCol->addWidget(splitter, 1);

    QFrame* bar = Panel(right, "pCyfBar");
    QHBoxLayout* row = Row(bar);
    out.SpeedButton1 = Button(bar, "SpeedButton1", "Загрузить картинку...");
    SetBold(out.SpeedButton1);
    row->addWidget(out.SpeedButton1);
    // The stretch puts the load button at the left and the print button at the right.
    row->addStretch();
    out.bPrintCyfral = Button(bar, "bPrintCyfral", "Печать справочника");
    row->addWidget(out.bPrintCyfral);
    rightCol->addWidget(bar);
    // Stretch 1 gives the picture side every pixel of width beyond the list's fixed 301.
    layout->addWidget(right, 1);
    return out;
}

TerminalPage BuildTerminalPage(QWidget* page)
{
    QVBoxLayout* layout = Column(page);
    QPushButton* clear = Button(page, "SpeedButton3", "Очистить");
    // AlignLeft keeps the clear button at its own width instead of spanning the page.
    layout->addWidget(clear, 0, Qt::AlignLeft);
    auto* log = new QPlainTextEdit(page);
    log->setObjectName("mmTer");
    log->setReadOnly(true);
    // Lines are never wrapped; long ones scroll sideways, so each logged line stays on one row.
    log->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont font("Courier New");
    // A pixel size, not a point size, so the monospaced text keeps the same pixel height whatever
    // the screen's DPI.
    font.setPixelSize(13);
    log->setFont(font);
    SetColors(log, Qt::white, Qt::black);
    layout->addWidget(log, 1);
    // Aggregate order is tsTerminal, SpeedButton3, mmTer.
    return {page, clear, log};
}

InfoPage BuildInfoPage(QWidget* page)
{
    QVBoxLayout* layout = Column(page);
    auto* info = new QTextBrowser(page);
    info->setObjectName("reInfo");
    info->setReadOnly(true);
    // With open links off, a clicked link does not load in the browser; QTextBrowser only emits
    // anchorClicked for it.
    info->setOpenLinks(false);
    layout->addWidget(info);
    // Aggregate order is tsInfo, reInfo.
    return {page, info};
}

} // namespace WindowDesign
