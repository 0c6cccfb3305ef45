#pragma once
// One prepared statement over an attachment: its result columns, its execution with
// parameter values, and, for a select, an open cursor fetched row by row. Statements
// are prepared in SQL dialect 1 and can run in any transaction of the attachment.

#include "db/FbClient.h"
#include "db/Message.h"

#include <firebird/Interface.h>

#include <QString>

#include <memory>
#include <optional>

namespace Fb {

class Statement
{
public:
    Statement() = default;
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // sql holds "?" for its parameters (see SqlText.h for named ones).
    void Prepare(Firebird::IAttachment* attachment, Firebird::ITransaction* transaction, const QString& sql);
    bool IsPrepared() const { return bool(m_statement); }
    const QString& Sql() const { return m_sql; }
    void Free();

    const std::vector<Column>& Columns() const;
    bool IsSelect() const { return m_isSelect; }

    // Runs a statement that yields at most one row (insert or update with RETURNING,
    // EXECUTE PROCEDURE, a DDL or DML statement); a select is fetched for its first
    // row. Returns that row, if any.
    std::optional<Row> Execute(Firebird::ITransaction* transaction, const Row& parameters = {});

    // Rows changed by the last execution.
    quint64 AffectedRecords();

    // A select, read row by row.
    void OpenCursor(Firebird::ITransaction* transaction, const Row& parameters = {});
    bool IsCursorOpen() const { return bool(m_cursor); }
    // The next row, or nothing when the cursor has reached its end (and is closed).
    std::optional<Row> Fetch();
    void CloseCursor();

private:
    Firebird::IAttachment* m_attachment = nullptr;
    Owned<Firebird::IStatement> m_statement;
    Owned<Firebird::IMessageMetadata> m_input;
    std::unique_ptr<OutputMessage> m_output;
    Owned<Firebird::IResultSet> m_cursor;
    Firebird::ITransaction* m_cursorTransaction = nullptr;
    QString m_sql;
    bool m_isSelect = false;
};

} // namespace Fb
