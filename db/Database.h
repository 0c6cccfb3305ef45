#pragma once
// The connection `db` to the archive file: a plain local path attached through the
// embedded engine as SYSDBA in SQL dialect 1, with no character set named, so texts
// pass as the Windows-1251 bytes they are. No reconnect and no time-outs.
//
// Transactions, data sets, procedures and queries are its clients. Closing the
// connection first closes every client that is not a transaction (data sets in the
// order they were made), then ends the transactions still active (rolled back:
// nothing is pending in the write transactions, which commit after every change) and
// detaches. A client that outlives the Database object fails its later actions with
// OperatorError instead of touching freed memory.

#include "db/FbClient.h"
#include "support/OperatorError.h"

#include <firebird/Interface.h>

#include <QString>

#include <vector>

class Database;

class DatabaseClient
{
public:
    explicit DatabaseClient(Database& database);
    virtual ~DatabaseClient();
    DatabaseClient(const DatabaseClient&) = delete;
    DatabaseClient& operator=(const DatabaseClient&) = delete;

    // The connection; throws OperatorError once the Database object is gone.
    Database& Connection() const;

protected:
    // The connection is about to close: let go of cursors, statements, transactions.
    virtual void Disconnecting() = 0;
    // True for transactions, which end after every other client has let go.
    virtual bool IsTransaction() const { return false; }

private:
    friend class Database;
    Database* m_database;
};

class Database
{
public:
    Database() = default;
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    void SetPath(const QString& path) { m_path = path; }
    const QString& Path() const { return m_path; }

    // Throws OperatorError with the client's text when the file cannot be attached.
    void Open();
    // Closes every client, then detaches.
    void Close();
    bool IsConnected() const { return bool(m_attachment); }

    // The file the server has attached, as it reports it.
    QString AttachedFilePath();

    // The attachment; without a connection throws OperatorError with the client's
    // text of the failed open, or a plain "not connected" when none was tried.
    Firebird::IAttachment* Attachment();

private:
    friend class DatabaseClient;

    QString m_path;
    QString m_openError;
    Fb::Owned<Firebird::IAttachment> m_attachment;
    std::vector<DatabaseClient*> m_clients;
};
