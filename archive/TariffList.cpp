// The tariff list of the Service page.

#include "archive/TariffList.h"

#include "archive/PriceField.h"
#include "keys/KeyCode.h"
#include "support/OperatorPrompts.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QHeaderView>
#include <QPalette>
#include <QTableView>

namespace {

// One tariff row per key type.
constexpr int KeyTypeCount = 6;

// A value outside the known types is shown as the number it is, so nothing is hidden.
QString KeyTypeName(const QVariant& value)
{
    if (value.isNull())
        return {};
    const QString name = KeyTypeLongName(FieldValue::ToInteger(value));
    return name.isEmpty() ? FieldValue::ToText(value) : name;
}

} // namespace

// The model

TariffListModel::TariffListModel(DataSet& tTariff, QObject* parent) : DataSetModel(tTariff, parent)
{
    SetColumns({"KEY_TYPE", "PRICE"});
    SetTitles({"Key type", "Price"});
    SetUnsortableColumns({"KEY_TYPE", "PRICE"});
    SetDisplayText("KEY_TYPE", KeyTypeName);
    SetDisplayText("PRICE", MoneyFieldText);
}

QVariant TariffListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    switch (role) {
    case Qt::FontRole:
        if (index.column() == KeyType) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return {};
    case Qt::TextAlignmentRole:
        return index.column() == Price ? QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    case Qt::EditRole:
        // The price is typed over the text the list shows, in a line editor.
        return DataSetModel::data(index, Qt::DisplayRole);
    default:
        return DataSetModel::data(index, role);
    }
}

bool TariffListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    if (value.toString() == data(index, Qt::EditRole).toString())
        return false;
    const TypedPrice price = ReadTypedPrice(value);
    if (!price.Accepted()) {
        emit failed(price.refusal);
        return false;
    }
    return DataSetModel::setData(index, price.decimal, role);
}

// The list

TariffList::TariffList(DataSet& tTariff, QTableView& grTariff, OperatorPrompts& prompts, QObject* parent)
    : QObject(parent), m_grTariff(grTariff), m_model(new TariffListModel(tTariff, this))
{
    grTariff.setModel(m_model);
    m_model->FollowCurrentRow(grTariff.selectionModel());
    grTariff.setSelectionBehavior(QAbstractItemView::SelectItems);
    grTariff.setSelectionMode(QAbstractItemView::SingleSelection);
    QHeaderView* header = grTariff.horizontalHeader();
    header->setSectionResizeMode(TariffListModel::KeyType, QHeaderView::Stretch);
    header->setSectionResizeMode(TariffListModel::Price, QHeaderView::Stretch);
    // The list has no vertical scroll bar, so every key type's row must fit: rows as
    // high as their bold text, and the list at least as high as its six rows.
    QFont bold = grTariff.font();
    bold.setBold(true);
    const int rowHeight = QFontMetrics(bold).height() + 4;
    QHeaderView* rows = grTariff.verticalHeader();
    rows->setMinimumSectionSize(0);
    rows->setDefaultSectionSize(rowHeight);
    rows->setSectionResizeMode(QHeaderView::Fixed);
    grTariff.setMinimumHeight(header->sizeHint().height() + KeyTypeCount * rowHeight +
                              2 * grTariff.frameWidth());
    connect(m_model, &DataSetModel::failed, this, [&prompts](const QString& text) { prompts.error(text); });
    SetEditable(false);
}

void TariffList::SetEditable(bool editable)
{
    m_editable = editable;
    m_model->SetEditableColumns(editable ? QStringList{"PRICE"} : QStringList());
    m_grTariff.setEditTriggers(editable
                                   ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                         QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked
                                   : QAbstractItemView::NoEditTriggers);
    // Read-only in the button-face colour, editable in the window colour.
    QPalette palette = m_grTariff.palette();
    const QPalette standard = QApplication::palette(&m_grTariff);
    const QColor colour = editable ? standard.color(QPalette::Base) : standard.color(QPalette::Button);
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Base, colour);
        palette.setColor(group, QPalette::AlternateBase, colour);
    }
    m_grTariff.setPalette(palette);
}
