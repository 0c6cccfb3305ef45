// The single-statement maintenance query.

#include "db/Query.h"

#include "db/Transaction.h"
#include "support/OperatorError.h"

Query::Query(Transaction& transaction) : DatabaseClient(transaction.Connection()), m_transaction(transaction)
{
}

void Query::SetSql(const QString& sql)
{
    m_sql = sql;
    m_statement.Free();
}

void Query::ExecQuery()
{
    Firebird::IAttachment* attachment = Connection().Attachment();
    try {
        if (!m_statement.IsPrepared())
            m_statement.Prepare(attachment, m_transaction.Handle(), m_sql);
        m_statement.Execute(m_transaction.Handle());
    } catch (...) {
        m_transaction.Rollback();
        throw;
    }
}
