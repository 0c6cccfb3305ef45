// The behaviour the data grids of the Notepad and Cyfral pages share.

#include "notepad/DataGrid.h"

#include "support/HandlerGuard.h"
#include "support/OperatorPrompts.h"
#include "support/ui/GridFindBar.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMetaProperty>
#include <QPersistentModelIndex>
#include <QTableView>

namespace {

// Marks on an editor: its value is being loaded from the model, the value it was
// given, and whether the operator has changed it.
constexpr const char* LoadingMark = "loadingCellValue";
// Holds the editor's user-property value read just after loading; a notify signal that announces
// this same value again is not counted as a change.
constexpr const char* LoadedValue = "loadedCellValue";
// Set by the editor's watch at the first real change. setModelData writes back only while it is
// true, and ForgetChanges clears it.
constexpr const char* ChangedMark = "cellChangedByOperator";

// Only a key press of Delete with Control as the sole modifier matches. The keypad flag is masked
// out, so the keypad's Delete counts too. Ctrl+Shift+Delete gives Control|Shift, which does not
// match.
bool IsDeleteRowKey(const QEvent& event)
{
    if (event.type() != QEvent::KeyPress)
        return false;
    const auto& key = static_cast<const QKeyEvent&>(event);
    return key.key() == Qt::Key_Delete && (key.modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier;
}

} // namespace

// Watches one editor's value and tells the delegate when the operator changes it.
class EditorWatch : public QObject
{
    Q_OBJECT

public:
    // The editor is the parent, so the watch is destroyed with its editor. The index is kept as a
    // persistent index so it follows the row if rows move.
    EditorWatch(QWidget* editor, const QModelIndex& index, std::function<void(const QModelIndex&)> changed)
        : QObject(editor), m_index(index), m_changed(std::move(changed))
    {
    }

public slots:
    void Changed()
    {
        // A persistent index turns invalid once its row is removed, so a late notify from an
        // editor of a removed row reports nothing.
        if (m_index.isValid())
            m_changed(m_index);
    }

private:
    QPersistentModelIndex m_index;
    std::function<void(const QModelIndex&)> m_changed;
};

// The model

DataGridModel::DataGridModel(DataSet& dataSet, QObject* parent) : DataSetModel(dataSet, parent)
{
    // The indicator moves between rows, so the whole vertical header is announced. With no rows
    // the range 0..rowCount()-1 would be 0..-1, so nothing is emitted.
    const auto indicatorsChanged = [this] {
        if (rowCount() > 0)
            emit headerDataChanged(Qt::Vertical, 0, rowCount() - 1);
    };
    connect(&dataSet, &DataSet::currentRowChanged, this, indicatorsChanged);
    connect(&dataSet, &DataSet::stateChanged, this, indicatorsChanged);
}

QString DataGridModel::RowIndicator(const DataSet& dataSet, int row)
{
    // Only the current row gets a mark, and a negative row gets none. For example, with current
    // row 3 in Edit, row 3 shows the pencil and row 2 shows nothing.
    if (row != dataSet.CurrentRow() || row < 0)
        return {};
    // Every state other than Insert and Edit falls to the triangle.
    switch (dataSet.State()) {
    case DataSetState::Insert:
        return QStringLiteral("✱");
    case DataSetState::Edit:
        return QStringLiteral("✎");
    default:
        return QStringLiteral("▶");
    }
}

// Only the vertical header's text and alignment differ; the column titles and every other role
// come from the base model.
QVariant DataGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical) {
        if (role == Qt::DisplayRole)
            return RowIndicator(Source(), section);
        if (role == Qt::TextAlignmentRole)
            return QVariant(Qt::AlignCenter);
    }
    return DataSetModel::headerData(section, orientation, role);
}

bool DataGridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // For example, a cell holding "abc" that is given "abc" again reports success, but the base
    // setData never runs, so the data set is not touched.
    if (role == Qt::EditRole && index.isValid() && data(index, Qt::EditRole) == value)
        return true;
    return DataSetModel::setData(index, value, role);
}

// The delegate

QWidget* DataGridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const
{
    // This is the hook a subclass overrides. A null editor is passed on without a watch.
    QWidget* editor = CreateCellEditor(parent, option, index);
    if (!editor)
        return nullptr;
    // The user property is the value the item delegate reads and writes. Only editors whose user
    // property has a notify signal are watched. Others never emit editorChanged and never set
    // ChangedMark, so setModelData writes nothing for them.
    const QMetaProperty value = editor->metaObject()->userProperty();
    if (value.hasNotifySignal()) {
        // createEditor is const, but emitting a signal needs a non-const object.
        auto* self = const_cast<DataGridDelegate*>(this);
        auto* watch = new EditorWatch(editor, index, [self, editor, value](const QModelIndex& changed) {
            // The value the editor is given is no change of the operator's, and neither
            // is the same value announced again (a date box tidying its text).
            if (editor->property(LoadingMark).toBool() || value.read(editor) == editor->property(LoadedValue))
                return;
            editor->setProperty(ChangedMark, true);
            emit self->editorChanged(changed);
        });
        // The notify signal is known only at run time, so the connection goes through QMetaMethod
        // objects and not through member function pointers.
        const int slot = watch->metaObject()->indexOfSlot("Changed()");
        connect(editor, value.notifySignal(), watch, watch->metaObject()->method(slot));
    }
    return editor;
}

void DataGridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    // While the model's value is loaded, the notify signals this fires are ignored by the watch.
    editor->setProperty(LoadingMark, true);
    SetCellEditorData(editor, index);
    // The snapshot is taken after loading, so it holds what the editor shows, which may be tidied
    // from the model's value, as with a date box.
    editor->setProperty(LoadedValue, editor->metaObject()->userProperty().read(editor));
    editor->setProperty(LoadingMark, false);
}

void DataGridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                    const QModelIndex& index) const
{
    // An editor that was opened and left without a change writes nothing, so a click through a
    // cell leaves the row as it was.
    if (editor->property(ChangedMark).toBool())
        SetCellModelData(editor, model, index);
}

// Works on any editor widget through the dynamic property, so no delegate instance is needed.
void DataGridDelegate::ForgetChanges(QWidget* editor)
{
    editor->setProperty(ChangedMark, false);
}

QWidget* DataGridDelegate::CreateCellEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                            const QModelIndex& index) const
{
    return QStyledItemDelegate::createEditor(parent, option, index);
}

void DataGridDelegate::SetCellEditorData(QWidget* editor, const QModelIndex& index) const
{
    QStyledItemDelegate::setEditorData(editor, index);
}

void DataGridDelegate::SetCellModelData(QWidget* editor, QAbstractItemModel* model,
                                        const QModelIndex& index) const
{
    QStyledItemDelegate::setModelData(editor, model, index);
}

// The base delegate filters the events of its editors, so this sees keys typed inside an editor.
// Returning true keeps the key away from the editor.
bool DataGridDelegate::eventFilter(QObject* object, QEvent* event)
{
    // The editors would take Ctrl+Delete for deleting a word.
    if (IsDeleteRowKey(*event)) {
        emit deleteRowRequested();
        return true;
    }
    // Every other event keeps the base handling, such as Tab, Escape and the commit when focus
    // leaves.
    return QStyledItemDelegate::eventFilter(object, event);
}

// The grid

DataGrid::DataGrid(QTableView& view, DataGridModel& model, DataGridDelegate& delegate,
                   OperatorPrompts& prompts, HandlerGuard& guard, QObject* parent)
    : QObject(parent), m_view(view), m_model(model), m_delegate(delegate), m_prompts(prompts), m_guard(guard),
      m_findBar(new GridFindBar(view))
{
    // Before the view hears of it: the editor of a row that is going (deleted, or a new
    // row cancelled) must not write into whatever row the data set holds next.
    connect(&model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex&, int first, int last) {
                // Only the editor on the view's current cell is affected, and only when its row
                // lies in first..last. Editors of other rows are left alone.
                const QModelIndex current = m_view.currentIndex();
                if (current.row() >= first && current.row() <= last) {
                    if (QWidget* editor = m_view.indexWidget(current))
                        DataGridDelegate::ForgetChanges(editor);
                }
            });
    // setModel creates the selection model, so FollowCurrentRow has to come after it.
    view.setModel(&model);
    view.setItemDelegate(&delegate);
    model.FollowCurrentRow(view.selectionModel());

    view.setAlternatingRowColors(true);
    view.setSelectionBehavior(QAbstractItemView::SelectRows);
    view.setSelectionMode(QAbstractItemView::SingleSelection);
    QPalette palette = view.palette();
    // Copying the active highlight colours into the inactive group keeps the current row visibly
    // selected while the focus is elsewhere on the page.
    for (const QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
    view.setPalette(palette);

    // The narrow column at the left shows the row indicator.
    QHeaderView* rows = view.verticalHeader();
    rows->setVisible(true);
    rows->setSectionResizeMode(QHeaderView::Fixed);
    // The row height is the font height plus 6. For example, a 16-pixel font gives 22-pixel rows,
    // with 18 as the minimum.
    rows->setDefaultSectionSize(view.fontMetrics().height() + 6);
    rows->setMinimumSectionSize(view.fontMetrics().height() + 2);

    // The view sorts nothing itself: the header turns its marker on a click, the data
    // set sorts, and the marker then shows the order the rows really have.
    QHeaderView* titles = view.horizontalHeader();
    titles->setHighlightSections(false); // a whole row is selected: every title would turn bold
    titles->setSortIndicatorShown(true);
    titles->setSectionsClickable(true);
    // A title click goes to SortByTitle, which sorts through the model.
    connect(titles, &QHeaderView::sortIndicatorChanged, this, &DataGrid::SortByTitle);
    // After a reset, the data set's order may differ, so the marker is drawn again.
    connect(&model, &QAbstractItemModel::modelReset, this, &DataGrid::ShowSortIndicator);
    ShowSortIndicator();

    // Errors the model reports are shown through the operator prompts.
    connect(&model, &DataSetModel::failed, this, [this](const QString& text) { m_prompts.error(text); });
    // Handlers run through the guard, so an exception from the data set ends in the guard and not
    // in the view's event loop.
    connect(&delegate, &DataGridDelegate::editorChanged, this,
            m_guard.Guarded([this](const QModelIndex& index) { BeginEdit(index); }));
    connect(&delegate, &DataGridDelegate::deleteRowRequested, this,
            m_guard.Guarded([this] { DeleteCurrentRow(); }));
    connect(&delegate, &QAbstractItemDelegate::closeEditor, this,
            m_guard.Guarded([this](QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
                EditorClosed(editor, hint);
            }));
    // The data set asks for this before it posts or leaves the row, so text still held in an open
    // editor reaches the row first.
    connect(&model.Source(), &DataSet::updateRecord, this, &DataGrid::CommitOpenEditor);
    // Focus changes are heard application-wide; FocusChanged keeps only moves from inside the grid
    // to outside it.
    connect(qApp, &QApplication::focusChanged, this,
            m_guard.Guarded([this](QWidget* old, QWidget* now) { FocusChanged(old, now); }));
    // Catches Ctrl+Delete on the view itself when no cell editor holds the focus.
    view.installEventFilter(this);
}

// The colour applies because alternating row colours were turned on in the constructor.
void DataGrid::SetOddRowColor(const QColor& color)
{
    QPalette palette = m_view.palette();
    palette.setColor(QPalette::AlternateBase, color);
    m_view.setPalette(palette);
}

void DataGrid::SetDataSetOrder(int column, Qt::SortOrder order)
{
    // These are kept only as the marker's fallback while the data set has no sort column of its
    // own.
    m_orderColumn = column;
    m_order = order;
    ShowSortIndicator();
}

void DataGrid::SortByTitle(int section, Qt::SortOrder order)
{
    // The model sorts the data set. The marker is then set again from what the data set reports.
    m_model.sort(section, order);
    ShowSortIndicator();
}

void DataGrid::ShowSortIndicator()
{
    const DataSet& dataSet = m_model.Source();
    const int field = dataSet.SortColumn();
    // When the data set reports a sort field (index 0 or more), the marker's column is found by
    // that field's name in the model. Otherwise it falls back to SetDataSetOrder. For example,
    // before any click a SortColumn of -1 gives m_orderColumn and m_order.
    const int column = field >= 0 ? m_model.ColumnOfField(dataSet.FieldColumn(field).name) : m_orderColumn;
    const Qt::SortOrder order = field >= 0 ? dataSet.SortOrder() : m_order;
    QHeaderView* titles = m_view.horizontalHeader();
    // Setting the marker would emit sortIndicatorChanged and sort again through SortByTitle;
    // blocking the header's signals prevents that loop.
    const QSignalBlocker quiet(titles);
    titles->setSortIndicator(column, order);
}

void DataGrid::DeleteCurrentRow()
{
    DataSet& dataSet = m_model.Source();
    // A closed or empty data set has no row, so nothing is asked.
    if (!dataSet.IsOpen() || dataSet.IsEmpty())
        return;
    if (!m_prompts.confirm(QStringLiteral("Удалить запись?")))
        return;
    dataSet.Delete();
}

void DataGrid::CommitOpenEditor()
{
    const QModelIndex current = m_view.currentIndex();
    // An editor whose row is not the data set's current row must not write into the row the data
    // set is on.
    if (!current.isValid() || current.row() != m_model.Source().CurrentRow())
        return;
    // The view answers commitData by calling setModelData, which writes only if the operator
    // changed the editor.
    if (QWidget* editor = m_view.indexWidget(current))
        emit m_delegate.commitData(editor);
}

void DataGrid::BeginEdit(const QModelIndex& index)
{
    DataSet& dataSet = m_model.Source();
    // A row already in edit or insert, or a closed data set, starts nothing.
    if (dataSet.IsEditing() || !dataSet.IsOpen())
        return;
    // The data set moves first, so Edit applies to the row the editor belongs to.
    if (index.row() != dataSet.CurrentRow())
        dataSet.MoveTo(index.row());
    dataSet.Edit();
}

void DataGrid::EditorClosed(QWidget*, QAbstractItemDelegate::EndEditHint hint)
{
    DataSet& dataSet = m_model.Source();
    // Escape closes an editor with RevertModelCache. Only an unmodified row in Edit leaves edit
    // this way; an inserted row or a modified one stays as it is.
    if (hint == QAbstractItemDelegate::RevertModelCache && dataSet.State() == DataSetState::Edit &&
        !dataSet.IsModified())
        dataSet.Cancel();
}

void DataGrid::FocusChanged(QWidget* old, QWidget* now)
{
    // A widget counts as inside when it is the view or one of its descendants, which includes the
    // cell editors.
    const auto inside = [this](const QWidget* widget) {
        return widget && (widget == &m_view || m_view.isAncestorOf(widget));
    };
    // Only a move of the focus to another control counts; the window losing the
    // focus to another program leaves the grid as it is.
    if (!m_cancelOnExit || !now || !inside(old) || inside(now))
        return;
    DataSet& dataSet = m_model.Source();
    // Only an inserted row with no change is cancelled. A row in Edit stays.
    if (dataSet.State() == DataSetState::Insert && !dataSet.IsModified())
        dataSet.Cancel();
}

bool DataGrid::eventFilter(QObject* object, QEvent* event)
{
    // The guard runs the deletion so its errors reach the error box. The key is consumed either
    // way.
    if (object == &m_view && IsDeleteRowKey(*event)) {
        m_guard.Run([this] { DeleteCurrentRow(); });
        return true;
    }
    return QObject::eventFilter(object, event);
}

#include "DataGrid.moc"
