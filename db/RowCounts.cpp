// Counting the rows of every table of a database file.

#include "db/RowCounts.h"

#include "db/Database.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "support/OperatorError.h"

#include <QRegularExpression>

namespace {

// Tables of the database's own definition; the engine's tables carry a system flag.
const char* const TablesSql = "SELECT RDB$RELATION_NAME FROM RDB$RELATIONS "
                              "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$VIEW_BLR IS NULL "
                              "ORDER BY RDB$RELATION_NAME";

// In SQL dialect 1 a name cannot be quoted: only plain upper-case names can be
// written into a statement.
bool IsPlainName(const QString& name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Z][A-Z0-9_$]*$"));
    return plain.match(name).hasMatch();
}

RowCounts Count(Database& database)
{
    Transaction transaction(database);
    Firebird::IAttachment* attachment = database.Attachment();
    Firebird::ITransaction* handle = transaction.Handle();

    QStringList tables;
    {
        Fb::Statement list;
        list.Prepare(attachment, handle, QString::fromLatin1(TablesSql));
        list.OpenCursor(handle);
        while (const std::optional<Fb::Row> row = list.Fetch())
            tables << row->at(0).toString().trimmed();
    }
    RowCounts counts;
    for (const QString& table : tables) {
        if (!IsPlainName(table))
            throw OperatorError(QStringLiteral("The table name %1 cannot be read").arg(table));
        Fb::Statement count;
        count.Prepare(attachment, handle, QStringLiteral("SELECT COUNT(*) FROM %1").arg(table));
        const std::optional<Fb::Row> row = count.Execute(handle);
        counts.insert(table, row ? row->at(0).toLongLong() : 0);
    }
    // Nothing was changed; the transaction only read.
    transaction.Rollback();
    return counts;
}

} // namespace

RowCounts CountRowsOfEveryTable(const QString& databasePath)
{
    Database database;
    database.SetPath(databasePath);
    database.Open();
    RowCounts counts = Count(database);
    database.Close();
    return counts;
}

QString FirstDifference(const RowCounts& original, const RowCounts& copy)
{
    for (auto it = original.cbegin(); it != original.cend(); ++it) {
        if (!copy.contains(it.key()))
            return QString::fromUtf8("таблицы %1 нет в копии").arg(it.key());
        if (copy.value(it.key()) != it.value())
            return QString::fromUtf8("таблица %1: строк в копии %2, в базе %3")
                .arg(it.key())
                .arg(copy.value(it.key()))
                .arg(it.value());
    }
    for (auto it = copy.cbegin(); it != copy.cend(); ++it) {
        if (!original.contains(it.key()))
            return QString::fromUtf8("таблицы %1 нет в базе").arg(it.key());
    }
    return {};
}
