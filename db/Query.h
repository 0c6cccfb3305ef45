#pragma once
// `tQuery`: one statement whose text is set before each use, run in its own
// transaction (`trQuery`), which the caller starts and commits around it:
//
//   tQuery.SetSql("delete from arch");
//   tQuery.GetTransaction().Start();
//   tQuery.ExecQuery();
//   tQuery.GetTransaction().Commit();
//
// A statement that fails rolls its transaction back, so the next use starts clean.
// The text goes to the server as it is (an EXECUTE BLOCK may use its own :variables).

#include "db/Database.h"
#include "db/Statement.h"

class Transaction;

class Query : private DatabaseClient
{
public:
    explicit Query(Transaction& transaction);

    void SetSql(const QString& sql);
    const QString& Sql() const { return m_sql; }
    Transaction& GetTransaction() const { return m_transaction; }

    // Runs the statement in the transaction (started when it is not).
    void ExecQuery();

protected:
    void Disconnecting() override { m_statement.Free(); }

private:
    Transaction& m_transaction;
    QString m_sql;
    Fb::Statement m_statement;
};
