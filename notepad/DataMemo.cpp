// The memo box bound to a text field.

#include "notepad/DataMemo.h"

#include "db/DataSet.h"
#include "support/HandlerGuard.h"

#include <QPlainTextEdit>
#include <QScopedValueRollback>

DataMemo::DataMemo(QPlainTextEdit& memo, DataSet& dataSet, QString field, HandlerGuard& guard,
                   QObject* parent)
    : QObject(parent), m_memo(memo), m_dataSet(dataSet), m_field(std::move(field)), m_guard(guard)
{
    for (auto signal : {&DataSet::afterOpen, &DataSet::afterClose, &DataSet::afterScroll, &DataSet::afterPost,
                        &DataSet::afterCancel, &DataSet::afterDelete})
        connect(&dataSet, signal, this, guard.Guarded([this] { DataChange(); }));
    connect(&dataSet, &DataSet::rowChanged, this, guard.Guarded([this](int row) {
        if (row == m_dataSet.CurrentRow())
            DataChange();
    }));
    connect(&memo, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_showing)
            m_guard.Run([this] { TextTyped(); });
    });
    m_guard.Run([this] { DataChange(); });
}

void DataMemo::DataChange()
{
    // While the typed text goes into the field (a new row may be started for it on the
    // way), the box already shows what the field is getting.
    if (m_writing)
        return;
    const QScopedValueRollback showing(m_showing, true);
    const bool open = m_dataSet.IsOpen();
    m_memo.setReadOnly(!open);
    const QString text =
        open && m_dataSet.CurrentRow() >= 0 ? m_dataSet.FieldByName(m_field).AsString() : QString();
    if (m_memo.toPlainText() != text)
        m_memo.setPlainText(text);
}

void DataMemo::TextTyped()
{
    try {
        const QScopedValueRollback writing(m_writing, true);
        m_dataSet.Edit();
        m_dataSet.FieldByName(m_field).SetString(m_memo.toPlainText());
    } catch (...) {
        // What the data set refused is not shown as if it were stored.
        DataChange();
        throw;
    }
}
