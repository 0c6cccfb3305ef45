// The receipt list of the receipts page.

#include "archive/ReceiptList.h"

#include "archive/PriceField.h"
#include "db/ui/GridRowCommands.h"
#include "db/ui/GridTitleSort.h"
#include "keys/KeyCode.h"
#include "support/OperatorError.h"
#include "support/OperatorPrompts.h"

#include <QFont>
#include <QFontMetrics>
#include <QHeaderView>
#include <QTableView>

#include <limits>

namespace {

const QStringList Fields = {"NUMBER", "ORDERDATE", "DESCRIPT", "KEY_TYPE", "PRICE", "WARECOUNT", "TOTAL"};
const QString DateFormat = QStringLiteral("dd.MM.yy hh:mm:ss");

bool IsBold(int column)
{
    return column == ReceiptListModel::Number || column == ReceiptListModel::OrderDate ||
           column == ReceiptListModel::Total;
}

Qt::Alignment AlignmentOf(int column)
{
    switch (column) {
    case ReceiptListModel::Number:
    case ReceiptListModel::OrderDate:
    case ReceiptListModel::KeyType:
        return Qt::AlignCenter;
    case ReceiptListModel::Price:
    case ReceiptListModel::WareCount:
    case ReceiptListModel::Total:
        return Qt::AlignRight | Qt::AlignVCenter;
    default:
        return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

// At least four digits with leading zeros: 7 shows as 0007, 12345 as 12345.
QString NumberText(const QVariant& value)
{
    if (value.isNull())
        return {};
    const qint64 number = FieldValue::ToInteger(value);
    const QString digits = QString::number(qAbs(number)).rightJustified(4, u'0');
    return number < 0 ? u'-' + digits : digits;
}

QString DateText(const QVariant& value)
{
    const QDateTime date = FieldValue::ToDateTime(value);
    return date.isValid() ? date.toString(DateFormat) : QString();
}

// A value outside the known types is shown as the number it is, so nothing is hidden.
QString KeyTypeText(const QVariant& value)
{
    if (value.isNull())
        return {};
    const QString name = KeyTypeShortName(FieldValue::ToInteger(value));
    return name.isEmpty() ? FieldValue::ToText(value) : name;
}

// A whole number as typed, or nothing; an empty text stands for no value (NULL).
std::optional<qint64> WholeNumber(const QString& typed, qint64 lowest)
{
    bool ok = false;
    const qint64 value = typed.trimmed().toLongLong(&ok);
    if (!ok || value < lowest || value > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return value;
}

// Why a typed value cannot go into the column; empty when it can.
QString RefusalOf(int column, const QString& typed)
{
    if (typed.trimmed().isEmpty())
        return {};
    switch (column) {
    case ReceiptListModel::Number:
        return WholeNumber(typed, std::numeric_limits<qint32>::min())
                   ? QString()
                   : QStringLiteral(u"Номер чека должен быть целым числом, например 15");
    case ReceiptListModel::WareCount:
        return WholeNumber(typed, 0) ? QString()
                                     : QStringLiteral(u"Количество должно быть целым числом не меньше нуля");
    case ReceiptListModel::OrderDate:
        try {
            FieldValue::ToDateTime(typed);
            return {};
        } catch (const OperatorError&) {
            return QStringLiteral(
                u"Дата должна быть записана как дд.мм.гг чч:мм:сс, например 05.03.24 14:30:00");
        }
    default:
        return {};
    }
}

QString TypicalText(int column)
{
    switch (column) {
    case ReceiptListModel::Number:
        return QStringLiteral("000000");
    case ReceiptListModel::OrderDate:
        return QStringLiteral("00.00.00 00:00:00");
    case ReceiptListModel::KeyType:
        return QStringLiteral("Dall");
    case ReceiptListModel::Price:
    case ReceiptListModel::Total:
        return QStringLiteral("0000000.00");
    case ReceiptListModel::WareCount:
        return QStringLiteral("0000");
    default:
        return {};
    }
}

} // namespace

// The model

ReceiptListModel::ReceiptListModel(DataSet& tOrder, QObject* parent) : DataSetModel(tOrder, parent)
{
    SetColumns(Fields);
    SetTitles({"N", "Date", "Description", "Type", "Price", "Count", "Total"});
    SetEditableColumns({"NUMBER", "ORDERDATE", "DESCRIPT", "PRICE", "WARECOUNT"});
    SetUnsortableColumns({"DESCRIPT"});
    SetDisplayText("NUMBER", NumberText);
    SetDisplayText("ORDERDATE", DateText);
    SetDisplayText("KEY_TYPE", KeyTypeText);
    SetDisplayText("PRICE", MoneyFieldText);
    SetDisplayText("TOTAL", MoneyFieldText);
}

QVariant ReceiptListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const int column = index.column();
    switch (role) {
    case Qt::FontRole:
        if (IsBold(column)) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return {};
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(AlignmentOf(column));
    case Qt::EditRole:
        // The cell editor starts from the text the list shows (a line editor for
        // every column), so the number, the date and the price are typed as they read.
        if (column == Number || column == WareCount || column == Descript)
            return DataSetModel::data(index, Qt::EditRole).toString();
        return DataSetModel::data(index, Qt::DisplayRole);
    default:
        return DataSetModel::data(index, role);
    }
}

bool ReceiptListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    // A value the operator did not change leaves the row as it is.
    if (value.toString() == data(index, Qt::EditRole).toString())
        return false;
    if (index.column() == Price) {
        const TypedPrice price = ReadTypedPrice(value);
        if (!price.Accepted()) {
            emit failed(price.refusal);
            return false;
        }
        return DataSetModel::setData(index, price.decimal, role);
    }
    const QString refusal = RefusalOf(index.column(), value.toString());
    if (!refusal.isEmpty()) {
        emit failed(refusal);
        return false;
    }
    return DataSetModel::setData(index, value, role);
}

// The list

ReceiptList::ReceiptList(DataSet& tOrder, QTableView& grOrders, OperatorPrompts& prompts, QObject* parent)
    : QObject(parent), m_model(new ReceiptListModel(tOrder, this)),
      m_commands(new GridRowCommands(grOrders, tOrder, prompts))
{
    grOrders.setModel(m_model);
    m_model->FollowCurrentRow(grOrders.selectionModel());
    SetUpLook(grOrders);
    // Without a local sort the rows stand as the statement orders them, newest first.
    new GridTitleSort(grOrders, *m_model, ReceiptListModel::OrderDate, Qt::DescendingOrder);
    connect(m_model, &DataSetModel::failed, this, [&prompts](const QString& text) { prompts.error(text); });
    m_commands->SetAddingAllowed(true);
}

void ReceiptList::SetDeletingAllowed(bool allowed)
{
    m_commands->SetDeletingAllowed(allowed);
}

void ReceiptList::SetUpLook(QTableView& grOrders)
{
    // Cells are edited in place, so the current cell, not a whole row, is selected;
    // typing into a cell starts its editor.
    grOrders.setSelectionBehavior(QAbstractItemView::SelectItems);
    grOrders.setSelectionMode(QAbstractItemView::SingleSelection);
    grOrders.setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    grOrders.setWordWrap(false);

    // Rows as high as their bold text.
    QFont bold = grOrders.font();
    bold.setBold(true);
    QHeaderView* rows = grOrders.verticalHeader();
    rows->setMinimumSectionSize(0);
    rows->setDefaultSectionSize(QFontMetrics(bold).height() + 4);
    rows->setSectionResizeMode(QHeaderView::Fixed);

    // Columns as wide as their title or a typical value, whichever is wider; the
    // Description column takes what the others leave.
    QHeaderView* header = grOrders.horizontalHeader();
    for (int column = 0; column < ReceiptListModel::ColumnCount; ++column) {
        if (column == ReceiptListModel::Descript) {
            header->setSectionResizeMode(column, QHeaderView::Stretch);
            continue;
        }
        const QFontMetrics metrics(IsBold(column) ? bold : grOrders.font());
        const int valueWidth = metrics.horizontalAdvance(TypicalText(column)) + 14;
        header->setSectionResizeMode(column, QHeaderView::Interactive);
        header->resizeSection(column, qMax(valueWidth, header->sectionSizeHint(column)));
    }
    header->setStretchLastSection(false);
    // Titles keep their look whichever cell or row is current.
    header->setHighlightSections(false);
}
