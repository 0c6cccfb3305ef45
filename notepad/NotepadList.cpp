// The notepad's grid: columns, look, row heights, the editors of its cells and the
// multi-line editor of a comment.

#include "notepad/NotepadList.h"

#include "support/HandlerGuard.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <climits>

namespace {

// The same format is used for the date column's text, its editor and the width measured for the
// column, so all three look alike.
const QString DateTimeFormat = QStringLiteral("dd.MM.yyyy hh:mm:ss");
// The button strip's width is shared by the painted button, the memo editor's margin and the
// comment text area, so they line up.
constexpr int EditButtonWidth = 18;
constexpr int TextMargin = 3;

// A value that gives no valid date shows as an empty cell.
QString DateTimeText(const QVariant& value)
{
    const QDateTime date = FieldValue::ToDateTime(value);
    return date.isValid() ? date.toString(DateTimeFormat) : QString();
}

// Every row shows at least three lines of text.
int MinimumRowHeight(const QFontMetrics& metrics)
{
    // For example, a line spacing of 16 gives 3 × 16 + 2 × 3 = 54 pixels.
    return 3 * metrics.lineSpacing() + 2 * TextMargin;
}

// The area of a comment cell its text is drawn in, beside the edit button.
QRect CommentTextRect(const QRect& cell)
{
    // For example, a 200×60 cell at 0,0 gives a text area at 3,3 that is 174 wide (200 - 3 - 23)
    // and 54 high.
    return cell.adjusted(TextMargin, TextMargin, -(EditButtonWidth + 2 + TextMargin), -TextMargin);
}

constexpr int CommentTextFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;

// Ctrl+Enter in the multi-line editor's text box closes the editor with OK.
class CtrlEnterAccepts : public QObject
{
public:
    explicit CtrlEnterAccepts(QDialog& dialog) : m_dialog(dialog) {}

    // Return, or the keypad's Enter, with Control held (other modifiers allowed) accepts the
    // dialog. Plain Enter reaches the text box as a new line.
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
                (key->modifiers() & Qt::ControlModifier)) {
                m_dialog.accept();
                return true;
            }
        }
        return QObject::eventFilter(object, event);
    }

private:
    QDialog& m_dialog;
};

} // namespace

// The model

NotepadListModel::NotepadListModel(DataSet& tNotepad, QObject* parent) : DataGridModel(tNotepad, parent)
{
    SetColumns({"DATETIME", "DESCRIPTION", "MEMO"});
    SetTitles({"Date / time", "Description", "Comments"});
    SetEditableColumns({"DATETIME", "DESCRIPTION", "MEMO"});
    // Only the displayed text of the date column is formatted; the edit role keeps the stored
    // value.
    SetDisplayText("DATETIME", DateTimeText);
}

QVariant NotepadListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    switch (role) {
    case Qt::BackgroundRole:
        // The date column gets a light yellow background; the other columns keep the view's
        // colours.
        return index.column() == DateTime ? QVariant(QBrush(QColor(255, 255, 213))) : QVariant();
    case Qt::TextAlignmentRole:
        // Dates are centred; the other columns start at the top left, as wrapped comments are
        // drawn.
        return index.column() == DateTime ? QVariant(Qt::AlignCenter)
                                          : QVariant(Qt::AlignLeft | Qt::AlignTop);
    default:
        return DataGridModel::data(index, role);
    }
}

// The comment's in-place editor

MemoEdit::MemoEdit(QWidget* parent) : QPlainTextEdit(parent), m_button(new QToolButton(this))
{
    // With no frame, the editor fills the cell as the painted text does.
    setFrameShape(QFrame::NoFrame);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // The right margin keeps the text clear of the button.
    setViewportMargins(0, 0, EditButtonWidth + 2, 0);
    setAutoFillBackground(true); // the strip beside the text hides the cell's highlight
    m_button->setText(QStringLiteral("…"));
    // A click on the button does not take the focus from the text, so the in-place editor is not
    // closed by a focus loss.
    m_button->setFocusPolicy(Qt::NoFocus);
    m_button->setCursor(Qt::ArrowCursor);
    connect(m_button, &QToolButton::clicked, this, &MemoEdit::multiLineEditRequested);
}

void MemoEdit::resizeEvent(QResizeEvent* event)
{
    QPlainTextEdit::resizeEvent(event);
    // The button is placed with the same rectangle the delegate paints it in.
    m_button->setGeometry(NotepadDelegate::EditButtonRect(rect(), fontMetrics()));
}

// The delegate

QRect NotepadDelegate::EditButtonRect(const QRect& cell, const QFontMetrics& metrics)
{
    // For example, a font height of 14 in a 60-pixel cell gives a button 18 wide and 18 high, at
    // the cell's right edge, one pixel below its top.
    const int height = qMin(cell.height(), metrics.height() + 6);
    return QRect(cell.right() - EditButtonWidth, cell.top() + 1, EditButtonWidth, height - 2);
}

void NotepadDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const
{
    // Cells outside the comment column paint the base way.
    if (index.column() != NotepadListModel::Memo) {
        DataGridDelegate::paint(painter, option, index);
        return;
    }
    // The background and selection are drawn with the text removed. The text is then drawn into
    // the narrower area beside the button.
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    const QString text = item.text;
    item.text.clear();
    QStyle* style = item.widget ? item.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &item, painter, item.widget);

    painter->save();
    // The pen colour follows the cell's state, so a selected row uses the highlighted text colour
    // of its group.
    const QPalette::ColorGroup group = !(item.state & QStyle::State_Enabled) ? QPalette::Disabled
                                       : (item.state & QStyle::State_Active) ? QPalette::Active
                                                                             : QPalette::Inactive;
    const QPalette::ColorRole role =
        (item.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text;
    painter->setPen(item.palette.color(group, role));
    painter->setFont(item.font);
    const QRect textRect = CommentTextRect(item.rect);
    // The clip keeps a long comment from spilling onto the button or the next row.
    painter->setClipRect(textRect);
    painter->drawText(textRect, CommentTextFlags, text);
    painter->restore();

    // The button is only a picture; clicks on it are caught by the viewport's event filter.
    QStyleOptionToolButton button;
    button.initFrom(item.widget ? item.widget : qApp->activeWindow());
    button.rect = EditButtonRect(item.rect, item.fontMetrics);
    button.text = QStringLiteral("…");
    button.state = QStyle::State_Enabled | QStyle::State_Raised;
    button.subControls = QStyle::SC_ToolButton;
    button.toolButtonStyle = Qt::ToolButtonTextOnly;
    style->drawComplexControl(QStyle::CC_ToolButton, &button, painter, item.widget);
}

QSize NotepadDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = DataGridDelegate::sizeHint(option, index);
    const QFontMetrics metrics(option.font);
    if (index.column() == NotepadListModel::Memo) {
        // The view gives the column's width when it asks for a row's height.
        const int width = qMax(CommentTextRect(QRect(0, 0, option.rect.width(), 100)).width(), 20);
        const QString text = index.data(Qt::DisplayRole).toString();
        // A huge height leaves the wrap unbounded, so the full height of the text is measured.
        const QRect needed = metrics.boundingRect(QRect(0, 0, width, INT_MAX / 2), CommentTextFlags, text);
        size.setHeight(needed.height() + 2 * TextMargin);
    }
    // Every column, the comment included, is raised to at least three lines.
    size.setHeight(qMax(size.height(), MinimumRowHeight(metrics)));
    return size;
}

QWidget* NotepadDelegate::CreateCellEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                           const QModelIndex& index) const
{
    switch (index.column()) {
    case NotepadListModel::DateTime: {
        auto* edit = new QDateTimeEdit(parent);
        edit->setDisplayFormat(DateTimeFormat);
        edit->setAlignment(Qt::AlignCenter);
        edit->setFrame(false);
        return edit;
    }
    case NotepadListModel::Memo: {
        auto* edit = new MemoEdit(parent);
        // The index is kept persistent, so a request from an editor whose row has been removed is
        // dropped.
        const QPersistentModelIndex cell(index);
        connect(edit, &MemoEdit::multiLineEditRequested, this, [this, cell] {
            if (cell.isValid())
                emit const_cast<NotepadDelegate*>(this)->multiLineEditRequested(cell);
        });
        return edit;
    }
    default:
        return DataGridDelegate::CreateCellEditor(parent, option, index);
    }
}

void NotepadDelegate::SetCellEditorData(QWidget* editor, const QModelIndex& index) const
{
    if (auto* date = qobject_cast<QDateTimeEdit*>(editor)) {
        // A note without a date (written by another program) offers today.
        const QVariant stored = index.data(Qt::EditRole);
        // Only a stored QDateTime is used; any other value is treated as no date.
        const QDateTime value = stored.typeId() == QMetaType::QDateTime ? stored.toDateTime() : QDateTime();
        date->setDateTime(value.isValid() ? value : QDateTime(QDate::currentDate(), QTime(0, 0)));
    } else if (auto* memo = qobject_cast<MemoEdit*>(editor)) {
        memo->setPlainText(index.data(Qt::EditRole).toString());
        memo->moveCursor(QTextCursor::End); // typing goes on from the end of the comment
    } else {
        DataGridDelegate::SetCellEditorData(editor, index);
    }
}

// The list

NotepadList::NotepadList(DataSet& tNotepad, QTableView& grNotepad, OperatorPrompts& prompts,
                         HandlerGuard& guard, QObject* parent)
    : QObject(parent), m_view(grNotepad), m_guard(guard), m_model(new NotepadListModel(tNotepad, this)),
      m_delegate(new NotepadDelegate(this)),
      m_grid(new DataGrid(grNotepad, *m_model, *m_delegate, prompts, guard, this))
{
    m_grid->SetOddRowColor(QColor(229, 229, 229));
    m_grid->SetDataSetOrder(NotepadListModel::DateTime, Qt::DescendingOrder);
    m_grid->SetCancelOnExit(true);
    // With every edit trigger on, a single click opens an editor.
    grNotepad.setEditTriggers(QAbstractItemView::AllEditTriggers);
    grNotepad.setWordWrap(true);

    QHeaderView* titles = grNotepad.horizontalHeader();
    // The date column fits the current date's text plus 16 pixels, but is never narrower than 113.
    const int dateWidth =
        grNotepad.fontMetrics().horizontalAdvance(QDateTime::currentDateTime().toString(DateTimeFormat)) + 16;
    titles->resizeSection(NotepadListModel::DateTime, qMax(113, dateWidth));
    titles->resizeSection(NotepadListModel::Description, 217);
    // The description column keeps its width but stays hidden.
    grNotepad.setColumnHidden(NotepadListModel::Description, true);
    titles->setStretchLastSection(true);

    QHeaderView* rows = grNotepad.verticalHeader();
    // With interactive rows, the heights set by resizeRowToContents stay as set.
    rows->setSectionResizeMode(QHeaderView::Interactive);
    rows->setDefaultSectionSize(MinimumRowHeight(grNotepad.fontMetrics()));

    connect(m_delegate, &NotepadDelegate::multiLineEditRequested, this,
            m_guard.Guarded([this](const QModelIndex& index) { EditComments(index.row()); }));
    // Row heights are refit for inserted rows, after a reset and for changed rows.
    connect(m_model, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) { FitRows(first, last); });
    connect(m_model, &QAbstractItemModel::modelReset, this, &NotepadList::FitAllRows);
    connect(m_model, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
                FitRows(topLeft.row(), bottomRight.row());
            });
    // Wrapping depends on the comment column's width, so resizing it refits every row.
    connect(titles, &QHeaderView::sectionResized, this, [this](int section) {
        if (section == NotepadListModel::Memo)
            FitAllRows();
    });
    // The viewport filter catches presses on the painted button.
    grNotepad.viewport()->installEventFilter(this);
    FitAllRows();
}

void NotepadList::FitRows(int first, int last)
{
    // The range is clamped to the model's rows. On an empty model, FitAllRows passes 0..-1 and the
    // loop never runs.
    for (int row = qMax(first, 0); row <= last && row < m_model->rowCount(); ++row)
        m_view.resizeRowToContents(row);
}

void NotepadList::FitAllRows()
{
    FitRows(0, m_model->rowCount() - 1);
}

void NotepadList::FocusComments()
{
    const int row = m_model->Source().CurrentRow();
    // With no current row, nothing is focused.
    if (row < 0)
        return;
    const QModelIndex comment = m_model->index(row, NotepadListModel::Memo);
    m_view.setCurrentIndex(comment);
    m_view.scrollTo(comment);
    // An editor is opened only when the cell has none yet.
    if (!m_view.indexWidget(comment))
        m_view.edit(comment);
}

void NotepadList::EditComments(int row)
{
    const QModelIndex cell = m_model->index(row, NotepadListModel::Memo);
    if (!cell.isValid())
        return;
    if (m_view.currentIndex() != cell)
        m_view.setCurrentIndex(cell);
    const auto openEditor = [this, &cell] { return qobject_cast<MemoEdit*>(m_view.indexWidget(cell)); };
    // An open editor may hold typing not yet in the model, so its text is preferred over the
    // stored value.
    QString text = cell.data(Qt::EditRole).toString();
    if (MemoEdit* editor = openEditor())
        text = editor->toPlainText();

    QDialog dialog(&m_view);
    dialog.setWindowTitle(m_model->headerData(NotepadListModel::Memo, Qt::Horizontal).toString());
    auto* layout = new QVBoxLayout(&dialog);
    auto* box = new QPlainTextEdit(text, &dialog);
    box->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    layout->addWidget(box);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // Enter starts a new line; Ctrl+Enter is OK.
    CtrlEnterAccepts ctrlEnter(dialog);
    box->installEventFilter(&ctrlEnter);
    dialog.resize(460, 300);
    box->moveCursor(QTextCursor::End);
    // Listeners get the dialog before it runs modally.
    emit commentsEditorOpened(&dialog);
    // Cancel or closing the dialog changes nothing.
    if (dialog.exec() != QDialog::Accepted)
        return;

    const QString edited = box->toPlainText();
    if (MemoEdit* editor = openEditor()) {
        // The in-place editor takes the text as typed there, so its own commit later
        // cannot bring the old text back.
        editor->setPlainText(edited);
        emit m_delegate->commitData(editor);
    } else {
        // With no editor open, the text goes straight to the model, which ignores it if it equals
        // the stored text.
        m_model->setData(cell, edited);
    }
}

bool NotepadList::eventFilter(QObject* object, QEvent* event)
{
    // Only a left press inside a comment cell's button area opens the dialog. The press is
    // consumed, so the view does not start its own edit from it.
    if (object == m_view.viewport() && event->type() == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const QModelIndex cell = m_view.indexAt(mouse->position().toPoint());
        if (mouse->button() == Qt::LeftButton && cell.column() == NotepadListModel::Memo &&
            NotepadDelegate::EditButtonRect(m_view.visualRect(cell), m_view.fontMetrics())
                .contains(mouse->position().toPoint())) {
            m_guard.Run([this, row = cell.row()] { EditComments(row); });
            return true;
        }
    }
    return QObject::eventFilter(object, event);
}
