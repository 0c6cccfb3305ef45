#pragma once
// Test fixtures over the real embedded engine: a fresh archive database made from the
// definition in a temporary folder of its own (the engine lets one process open a
// file, so tests running side by side never share one), and a second connection for
// what another attachment does meanwhile.

#include "db/CreateDatabase.h"
#include "db/DataSet.h"
#include "db/Database.h"
#include "db/Query.h"
#include "db/Transaction.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QVariant>

#include <stdexcept>

class FreshDatabase
{
public:
    // A copy of one database made from the definition for this test process: making a
    // file runs every statement of the definition with a forced write, copying does not.
    FreshDatabase() : m_path(m_dir.filePath(QStringLiteral("archive.gdb")))
    {
        static QTemporaryDir templateDir;
        static const QString templatePath = [] {
            const QString path = templateDir.filePath(QStringLiteral("template.gdb"));
            CreateDatabaseFromSchema(path);
            return path;
        }();
        if (!QFile::copy(templatePath, m_path))
            throw std::runtime_error("cannot copy the template database");
    }
    const QString& Path() const { return m_path; }
    QString FilePath(const QString& name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
    QString m_path;
};

// Puts a copy of the database file `source` where the program in `programFolder`
// looks for its archive (data/archive.gdb).
inline void PlaceArchive(const QString& programFolder, const QString& source)
{
    const QDir folder(programFolder);
    if (!folder.mkpath(QStringLiteral("data")) ||
        !QFile::copy(source, folder.filePath(QStringLiteral("data/archive.gdb"))))
        throw std::runtime_error("cannot place the archive in " + programFolder.toStdString());
}

// The first column of the first row of a select, read in the given transaction.
inline QVariant Scalar(Transaction& transaction, const QString& sql)
{
    DataSetConfig config;
    config.selectSql = sql;
    DataSet select(transaction, nullptr, config);
    select.Open();
    return select.FieldAt(0).Value();
}

// Another attachment to the same file, with a transaction of the same kind.
class SecondConnection
{
public:
    explicit SecondConnection(const QString& path)
    {
        db.SetPath(path);
        db.Open();
    }
    void Execute(const QString& sql)
    {
        query.SetSql(sql);
        query.ExecQuery();
    }
    QVariant Scalar(const QString& sql) { return ::Scalar(tr, sql); }

    Database db;
    Transaction tr{db};
    Query query{tr};
};
