// The row commands of a data-aware list, from the keyboard.

#include "db/ui/GridRowCommands.h"

#include "db/DataSet.h"
#include "support/OperatorError.h"
#include "support/OperatorPrompts.h"

#include <QKeyEvent>
#include <QTableView>

QString GridRowCommands::DeleteQuestion()
{
    return QStringLiteral(u"Удалить запись?");
}

GridRowCommands::GridRowCommands(QTableView& view, DataSet& dataSet, OperatorPrompts& prompts)
    : QObject(&view), m_view(view), m_dataSet(dataSet), m_prompts(prompts)
{
    view.installEventFilter(this);
}

template <typename F> void GridRowCommands::Try(F&& change)
{
    try {
        change();
    } catch (const OperatorError& error) {
        m_prompts.error(error.text());
    }
}

void GridRowCommands::DeleteRow()
{
    if (!m_deletingAllowed || !m_dataSet.IsOpen() || m_dataSet.IsEmpty())
        return;
    if (!m_prompts.confirm(DeleteQuestion()))
        return;
    Try([this] { m_dataSet.Delete(); });
}

void GridRowCommands::InsertRow()
{
    if (m_addingAllowed && m_dataSet.IsOpen())
        Try([this] { m_dataSet.Insert(); });
}

void GridRowCommands::AppendRow()
{
    if (m_addingAllowed && m_dataSet.IsOpen())
        Try([this] { m_dataSet.Append(); });
}

void GridRowCommands::CancelRow()
{
    m_dataSet.Cancel();
}

bool GridRowCommands::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != &m_view || event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    if (key->key() == Qt::Key_Delete && modifiers == Qt::ControlModifier) {
        DeleteRow();
        return true;
    }
    if (modifiers != Qt::NoModifier)
        return false;
    switch (key->key()) {
    case Qt::Key_Insert:
        InsertRow();
        return true;
    case Qt::Key_Down: {
        // Down on the last row adds one; anywhere else it moves as usual.
        const QModelIndex current = m_view.currentIndex();
        const bool onLastRow =
            m_dataSet.AllFetched() && current.isValid() && current.row() == m_view.model()->rowCount() - 1;
        if (!onLastRow || !m_addingAllowed || m_dataSet.State() == DataSetState::Insert)
            return false;
        AppendRow();
        return true;
    }
    case Qt::Key_Escape:
        if (!m_dataSet.IsEditing())
            return false;
        CancelRow();
        return true;
    default:
        return false;
    }
}
