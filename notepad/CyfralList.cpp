// The Cyfral reference's grid: its two columns and the type's pick list.

#include "notepad/CyfralList.h"

#include <QComboBox>
#include <QFont>
#include <QHeaderView>
#include <QTableView>

namespace {

QString TypeText(const QVariant& value)
{
    return CyfralListModel::TypeName(value).value_or(QString());
}

} // namespace

// The model

CyfralListModel::CyfralListModel(DataSet& tPicture, QObject* parent) : DataGridModel(tPicture, parent)
{
    SetColumns({"PICNAME", "PICTYPE"});
    SetTitles({"Name", "Type"});
    SetEditableColumns({"PICNAME", "PICTYPE"});
    SetDisplayText("PICTYPE", TypeText);
}

const QStringList& CyfralListModel::TypeNames()
{
    static const QStringList names{"C-1", "C-2", "C-3", "???"};
    return names;
}

const QList<int>& CyfralListModel::TypeValues()
{
    static const QList<int> values{4, 5, 6, -1};
    return values;
}

std::optional<QString> CyfralListModel::TypeName(const QVariant& stored)
{
    bool number = false;
    const int value = stored.isNull() ? 0 : stored.toInt(&number);
    const qsizetype at = number ? TypeValues().indexOf(value) : -1;
    if (at < 0)
        return std::nullopt;
    return TypeNames().at(at);
}

QVariant CyfralListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal) {
        if (role == Qt::FontRole) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        if (role == Qt::TextAlignmentRole)
            return QVariant(Qt::AlignCenter);
    }
    return DataGridModel::headerData(section, orientation, role);
}

// The pick list

QWidget* CyfralListDelegate::CreateCellEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                              const QModelIndex& index) const
{
    if (index.column() != CyfralListModel::Type)
        return DataGridDelegate::CreateCellEditor(parent, option, index);
    auto* list = new QComboBox(parent);
    for (qsizetype i = 0; i < CyfralListModel::TypeNames().size(); ++i)
        list->addItem(CyfralListModel::TypeNames().at(i), CyfralListModel::TypeValues().at(i));
    return list;
}

void CyfralListDelegate::SetCellEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* list = qobject_cast<QComboBox*>(editor);
    if (!list || index.column() != CyfralListModel::Type) {
        DataGridDelegate::SetCellEditorData(editor, index);
        return;
    }
    // A stored value outside the list selects no line, so it is kept unless one is picked.
    const std::optional<QString> name = CyfralListModel::TypeName(index.data(Qt::EditRole));
    list->setCurrentIndex(name ? int(CyfralListModel::TypeNames().indexOf(*name)) : -1);
}

void CyfralListDelegate::SetCellModelData(QWidget* editor, QAbstractItemModel* model,
                                          const QModelIndex& index) const
{
    auto* list = qobject_cast<QComboBox*>(editor);
    if (!list || index.column() != CyfralListModel::Type) {
        DataGridDelegate::SetCellModelData(editor, model, index);
        return;
    }
    if (list->currentIndex() >= 0)
        model->setData(index, list->currentData());
}

// The list

CyfralList::CyfralList(DataSet& tPicture, QTableView& grid, OperatorPrompts& prompts, HandlerGuard& guard,
                       QObject* parent)
    : QObject(parent), m_model(new CyfralListModel(tPicture, this)), m_delegate(new CyfralListDelegate(this))
{
    m_grid = new DataGrid(grid, *m_model, *m_delegate, prompts, guard, this);
    m_grid->SetOddRowColor(QColor(240, 240, 240));
    // Two title lines high, each title centred in them; the name takes the width the
    // type leaves.
    QHeaderView* titles = grid.horizontalHeader();
    QFont bold = titles->font();
    bold.setBold(true);
    titles->setMinimumHeight(titles->sizeHint().height() + QFontMetrics(bold).lineSpacing());
    titles->resizeSection(CyfralListModel::Name, 170);
    titles->resizeSection(CyfralListModel::Type, 81);
    titles->setSectionResizeMode(CyfralListModel::Name, QHeaderView::Stretch);
}

void CyfralList::EditName()
{
    const int row = m_model->Source().CurrentRow();
    if (row < 0)
        return;
    QTableView& view = m_grid->View();
    const QModelIndex name = m_model->index(row, CyfralListModel::Name);
    view.setFocus(Qt::OtherFocusReason);
    view.setCurrentIndex(name);
    if (!view.indexWidget(name))
        view.edit(name);
}
