#pragma once
// An archive database filled with many rows for the benchmarks, made by the database
// itself in one statement: every key type in turn (KEY_TYPE 1 to 6), 0 to 2 keys made,
// every tenth row commented, one row a minute from 1 March 2024 on.
//
//   FillArchive(database, 1000000);
//   static const QString path = MakeFilledArchive(dir.filePath("archive.gdb"), 1000000);

#include "db/ArchiveDatabase.h"
#include "db/CreateDatabase.h"

#include <QString>

inline void FillArchive(ArchiveDatabase& database, int rows)
{
    Query& query = database.tQuery();
    query.SetSql(
        QString("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN "
                "WHILE (I < %1) DO BEGIN I = I + 1; "
                "INSERT INTO ARCH (ID, C1, C2, C3, C4, C5, C6, C7, C8, MAKED_KEYS, KEY_TYPE, ENTER_MODE, "
                "COMMENT, DATETIME, ORIGINALKEY) VALUES (GEN_ID(GEN_ARCH_ID, 1), 'A2', '00', '00', '00', "
                "'01', 'B8', '1C', '02', MOD(:I, 3), MOD(:I, 6) + 1, 1, IIF(MOD(:I, 10) = 0, "
                "'for flat ' || :I, NULL), CAST('01.03.2024' AS DATE) + :I / 1440.0, "
                "'A200000001B81C02'); END END")
            .arg(rows));
    query.GetTransaction().Start();
    query.ExecQuery();
    query.GetTransaction().Commit();
}

// A new database file made from the schema and filled with `rows` rows; its path.
inline QString MakeFilledArchive(const QString& file, int rows)
{
    CreateDatabaseFromSchema(file);
    ArchiveDatabase database;
    database.Open(file);
    FillArchive(database, rows);
    return file;
}
