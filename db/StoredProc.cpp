// Executable stored procedures.

#include "db/StoredProc.h"

#include "db/SqlText.h"
#include "db/Transaction.h"
#include "support/OperatorError.h"

StoredProc::StoredProc(Transaction& transaction, QString sql)
    : DatabaseClient(transaction.Connection()), m_transaction(transaction), m_sql(std::move(sql))
{
}

void StoredProc::ExecProc()
{
    Firebird::IAttachment* attachment = Connection().Attachment();
    if (!m_statement.IsPrepared()) {
        const PositionalSql sql = ToPositional(m_sql);
        m_statement.Prepare(attachment, m_transaction.Handle(), sql.text);
        m_paramNames = sql.parameters;
    }
    m_values.clear();
    const std::optional<Fb::Row> row =
        m_statement.Execute(m_transaction.Handle(), m_params.Values(m_paramNames));
    if (row)
        m_values = *row;
}

Field StoredProc::FieldByName(const QString& name)
{
    const std::vector<Column>& columns = m_statement.Columns();
    for (size_t i = 0; i < columns.size(); ++i) {
        if (columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return Field(*this, int(i));
    }
    throw OperatorError(QStringLiteral("Field '%1' not found").arg(name));
}

void StoredProc::SetFieldValue(int, const QVariant&)
{
    throw OperatorError(QStringLiteral("The outputs of a procedure are read-only"));
}

void StoredProc::Disconnecting()
{
    m_statement.Free();
    m_values.clear();
}
