// The key archive list of the Keys page.

#include "archive/ArchiveList.h"

#include "db/ui/GridTitleSort.h"
#include "keys/KeyCode.h"
#include "support/OperatorError.h"
#include "support/OperatorPrompts.h"
#include "support/ui/GroupedHeaderView.h"
#include "support/ui/RowFind.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QInputDialog>
#include <QShortcut>
#include <QTableView>

namespace {

// Field names in the order of ArchiveListModel::Column, so each Column value is also the index of
// its field; the constructor passes them to SetColumns, and the titles it sets follow the same
// order.
const QStringList Fields = {"ID",       "C1",       "C2",         "C3",      "C4",
                            "C5",       "C6",       "C7",         "C8",      "MAKED_KEYS",
                            "DATETIME", "KEY_TYPE", "ENTER_MODE", "COMMENT", "ORIGINALKEY"};

bool IsCodeColumn(int column)
{
    return column >= ArchiveListModel::C1 && column <= ArchiveListModel::C8;
}

// C4..C7 carry the significant bytes of Metakom and Cyfral codes, so they stand out.
bool IsSignificantColumn(int column)
{
    return column >= ArchiveListModel::C4 && column <= ArchiveListModel::C7;
}

QFont CodeFont(int pixelSize)
{
    QFont font(QStringLiteral("Courier New"));
    font.setPixelSize(pixelSize);
    return font;
}

// Code columns get 13-pixel Courier New, with C4..C7 bold, and ORIGINALKEY gets 12-pixel; nullopt
// leaves the grid's own font. SetUpLook measures rows and columns with this same function, so a
// change here also changes those sizes.
std::optional<QFont> ColumnFont(int column)
{
    if (IsCodeColumn(column)) {
        QFont font = CodeFont(13);
        font.setBold(IsSignificantColumn(column));
        return font;
    }
    if (column == ArchiveListModel::OriginalKey)
        return CodeFont(12);
    return std::nullopt;
}

// C1 and C8 must be tested first, or the code column check below would give them the lighter tint
// of C2..C7.
std::optional<QColor> ColumnBackground(int column)
{
    if (column == ArchiveListModel::C1 || column == ArchiveListModel::C8)
        return QColor(204, 204, 255);
    if (IsCodeColumn(column))
        return QColor(217, 217, 255);
    return std::nullopt;
}

// A sample of the widest usual value of each column; SetUpLook measures it in the column's font
// and adds 12 pixels. The default "00" covers the one-byte code columns, the count and the type.
QString TypicalText(int column)
{
    switch (column) {
    case ArchiveListModel::Id:
        return QStringLiteral("00000");
    case ArchiveListModel::DateTime:
        return QStringLiteral("00.00.00 00:00");
    case ArchiveListModel::EnterMode:
        return QStringLiteral("Manual");
    case ArchiveListModel::Comment:
        return QString(24, QLatin1Char('x'));
    case ArchiveListModel::OriginalKey:
        return QString(16, QLatin1Char('0'));
    default:
        return QStringLiteral("00");
    }
}

// A value that gives no valid date shows an empty cell rather than a wrong date.
QString DateText(const QVariant& value)
{
    const QDateTime date = FieldValue::ToDateTime(value);
    return date.isValid() ? date.toString(QStringLiteral("dd.MM.yy hh:mm")) : QString();
}

// A value outside the known ones is shown as the number it is, so nothing stored is hidden.
QString KeyTypeText(const QVariant& value)
{
    if (value.isNull())
        return {};
    const QString name = KeyTypeShortName(FieldValue::ToInteger(value));
    return name.isEmpty() ? FieldValue::ToText(value) : name;
}

// A null value stays empty, 1 shows "Auto" and 2 "Manual"; any other number is shown as its stored
// text, so nothing stored is hidden.
QString EnterModeText(const QVariant& value)
{
    if (value.isNull())
        return {};
    switch (FieldValue::ToInteger(value)) {
    case 1:
        return QStringLiteral("Auto");
    case 2:
        return QStringLiteral("Manual");
    default:
        return FieldValue::ToText(value);
    }
}

// An empty optional becomes an invalid QVariant, which tells the view there is no value for that
// role, so its default applies.
template <typename T> QVariant AsVariant(const std::optional<T>& value)
{
    return value ? QVariant::fromValue(*value) : QVariant();
}

} // namespace

// The model

ArchiveListModel::ArchiveListModel(DataSet& t, QObject* parent) : DataSetModel(t, parent)
{
    SetColumns(Fields);
    SetTitles({QStringLiteral("№"), "crc", "C1", "C2", "C3", "C4", "C5", "C6", "fam", "Count made keys",
               "Date", "Type", "Enter mode", "Comments", "Code"});
    // Only the comment can be edited in the grid; the byte columns and the comment are marked as
    // unsortable.
    SetEditableColumns({"COMMENT"});
    SetUnsortableColumns({"C1", "C2", "C3", "C4", "C5", "C6", "C7", "C8", "COMMENT"});
    SetDisplayText("DATETIME", DateText);
    SetDisplayText("KEY_TYPE", KeyTypeText);
    SetDisplayText("ENTER_MODE", EnterModeText);
}

// The index's row is read directly as the data set's row. For example, a count of 2 gives the pink
// tint, while a count of 0 keeps the plain background.
std::optional<QColor> ArchiveListModel::grGetCellParams(const QModelIndex& index) const
{
    if (!index.isValid() || index.column() != MakedKeys)
        return std::nullopt;
    const QVariant made = Source().ValueAt(index.row(), FieldOfColumn(MakedKeys));
    if (FieldValue::ToInteger(made) == 0)
        return std::nullopt;
    return QColor(255, 210, 210);
}

QVariant ArchiveListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const int column = index.column();
    switch (role) {
    case Qt::FontRole:
        return AsVariant(ColumnFont(column));
    case Qt::BackgroundRole: {
        // The count tint wins over the column background. A cell with neither gets no brush, so
        // the palette, alternate rows included, shows through.
        const std::optional<QColor> tint = grGetCellParams(index);
        const std::optional<QColor> colour = tint ? tint : ColumnBackground(column);
        return colour ? QVariant(QBrush(*colour)) : QVariant();
    }
    case Qt::ForegroundRole:
        return column == OriginalKey ? QVariant(QBrush(QColor(110, 110, 110))) : QVariant();
    case Qt::TextAlignmentRole:
        return column == Id ? QVariant(Qt::AlignCenter) : QVariant();
    default:
        return DataSetModel::data(index, role);
    }
}

QVariant ArchiveListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The header of C4..C7 is bold, to match their bold cells.
    if (orientation == Qt::Horizontal && role == Qt::FontRole && IsSignificantColumn(section)) {
        // Only the weight is set: the rest comes from the header's own font.
        QFont bold;
        bold.setBold(true);
        return bold;
    }
    return DataSetModel::headerData(section, orientation, role);
}

bool ArchiveListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // If the base model refuses the value, nothing is posted and false is returned.
    if (!DataSetModel::setData(index, value, role))
        return false;
    try {
        Source().Post();
    } catch (const OperatorError& error) {
        // The data set stays in edit state with the comment, as after any refused post.
        emit failed(error.text());
    }
    // True even after a refused post, because the value is already in the data set; the error
    // travels through failed.
    return true;
}

// The list

ArchiveList::ArchiveList(DataSet& t, QTableView& gr, OperatorPrompts& prompts, QObject* parent)
    : QObject(parent), m_gr(gr), m_prompts(prompts), m_model(new ArchiveListModel(t, this)),
      m_header(new GroupedHeaderView(&gr))
{
    // The "Keycode" group spans C2..C7; C1 and C8 stay outside it.
    m_header->AddGroup(ArchiveListModel::C2, ArchiveListModel::C7, QStringLiteral("Keycode"));
    // With whole rows selected, highlighted titles would all turn bold and hide the
    // bold titles of C4..C7.
    m_header->setHighlightSections(false);
    gr.setHorizontalHeader(m_header);
    gr.setModel(m_model);
    // This must come after setModel, since the view creates the selection model there.
    m_model->FollowCurrentRow(gr.selectionModel());
    // SetUpLook resizes header sections, which exist only once the model is set.
    SetUpLook();
    // Without a local sort the rows stand in the data set's own order, newest ID first.
    new GridTitleSort(gr, *m_model, ArchiveListModel::Id, Qt::DescendingOrder);

    // Errors from the model, such as a refused comment post, go to the error box.
    connect(m_model, &DataSetModel::failed, this, [this](const QString& text) { m_prompts.error(text); });

    auto* find = new QShortcut(QKeySequence::Find, &gr);
    // Ctrl+F acts only while the focus is in the grid or one of its children, such as a cell
    // editor.
    find->setContext(Qt::WidgetWithChildrenShortcut);
    connect(find, &QShortcut::activated, this, &ArchiveList::ShowFindDialog);
}

void ArchiveList::SetUpLook()
{
    m_gr.setAlternatingRowColors(true);
    m_gr.setSelectionBehavior(QAbstractItemView::SelectRows);
    m_gr.setSelectionMode(QAbstractItemView::SingleSelection);

    // Alternate rows in light grey; the current row keeps its highlight while the
    // operator works elsewhere on the page.
    QPalette palette = m_gr.palette();
    palette.setColor(QPalette::AlternateBase, QColor(240, 240, 240));
    // Inactive highlight colours are copied from the active ones, so the selection looks the same
    // when the grid loses focus.
    for (const QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
    m_gr.setPalette(palette);

    // Rows as high as the tallest text of the list.
    int rowHeight = m_gr.fontMetrics().height();
    for (int column = 0; column < ArchiveListModel::ColumnCount; ++column) {
        if (const std::optional<QFont> font = ColumnFont(column))
            rowHeight = qMax(rowHeight, QFontMetrics(*font).height());
    }
    // A minimum of 0 lets the computed height stand below the header's usual minimum. Fixed mode
    // keeps every row at that height.
    QHeaderView* rows = m_gr.verticalHeader();
    rows->setMinimumSectionSize(0);
    rows->setDefaultSectionSize(rowHeight + 4);
    rows->setSectionResizeMode(QHeaderView::Fixed);

    // Columns as wide as their title or a typical value, whichever is wider; set once,
    // so the operator's own widths survive reopening and sorting.
    for (int column = 0; column < ArchiveListModel::ColumnCount; ++column) {
        // For example, a code column takes the width of "00" in 13-pixel Courier plus 12 pixels,
        // unless its title hint is wider.
        const QFontMetrics metrics(ColumnFont(column).value_or(m_gr.font()));
        const int valueWidth = metrics.horizontalAdvance(TypicalText(column)) + 12;
        m_header->resizeSection(column, qMax(valueWidth, m_header->sectionSizeHint(column)));
    }
}

void ArchiveList::ShowFindDialog()
{
    bool accepted = false;
    const QString text = QInputDialog::getText(&m_gr, QStringLiteral("Find"), QStringLiteral("Text to find:"),
                                               QLineEdit::Normal, m_findText, &accepted);
    // A cancel or an empty text keeps the previous search text.
    if (!accepted || text.isEmpty())
        return;
    m_findText = text;
    FindNext(text);
}

bool ArchiveList::FindNext(const QString& text)
{
    const QModelIndex current = m_gr.currentIndex();
    // The search starts from the current row, or from -1 when there is no current cell.
    const int row = FindRowContaining(*m_model, text, current.isValid() ? current.row() : -1);
    if (row < 0) {
        m_prompts.information(QStringLiteral("Nothing found"));
        return false;
    }
    // The current column is kept, so only the row changes; column 0 is used when there is none.
    const QModelIndex found = m_model->index(row, current.isValid() ? current.column() : 0);
    m_gr.setCurrentIndex(found);
    m_gr.scrollTo(found);
    return true;
}
