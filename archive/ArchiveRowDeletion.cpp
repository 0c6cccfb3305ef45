// Ctrl+Delete in the key archive list.

#include "archive/ArchiveRowDeletion.h"

#include "db/DataSet.h"
#include "support/OperatorError.h"
#include "support/OperatorPrompts.h"

#include <QKeyEvent>
#include <QTableView>

ArchiveRowDeletion::ArchiveRowDeletion(QTableView& gr, DataSet& t, OperatorPrompts& prompts, QObject* parent)
    : QObject(parent), m_gr(gr), m_t(t), m_prompts(prompts)
{
    // Filtering the grid's own events lets Ctrl+Delete be handled before the table's key handling.
    m_gr.installEventFilter(this);
}

QString ArchiveRowDeletion::Question()
{
    return QStringLiteral(u"Удалить запись?");
}

void ArchiveRowDeletion::DeleteRow()
{
    if (!m_allowed || !m_t.IsOpen() || m_t.IsEmpty())
        return;
    const int idField = m_t.FieldIndex(QStringLiteral("ID"));
    // The ID is taken before the question, so the row can be found again by ID afterwards.
    const QVariant id = m_t.ValueAt(m_t.CurrentRow(), idField);
    if (!m_prompts.confirm(Question()))
        return;
    try {
        // The current row may have moved while the question was open.
        if (!m_t.IsOpen())
            return;
        // Only loaded rows are searched. If no row still has the ID, nothing is deleted.
        for (int row = 0; row < m_t.LoadedCount(); ++row) {
            if (m_t.ValueAt(row, idField) == id) {
                m_t.MoveTo(row);
                m_t.Delete();
                return;
            }
        }
    } catch (const OperatorError& error) {
        m_prompts.error(error.text());
    }
}

bool ArchiveRowDeletion::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != &m_gr || event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    // The keypad modifier is ignored; any other extra modifier, such as Shift, lets the key pass.
    if (key->key() != Qt::Key_Delete || (key->modifiers() & ~Qt::KeypadModifier) != Qt::ControlModifier)
        return false;
    DeleteRow();
    // The key is consumed even when deleting is not allowed.
    return true;
}
