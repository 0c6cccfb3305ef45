#pragma once
// A transaction of the connection: read-write, read committed with record versions
// (a committed change of another transaction is seen at once), no wait (a lock
// conflict fails at once with the server's error), no time-out. It starts on first
// use; `tr` is never committed, `trW` commits after every post and delete, `trQuery`
// around each maintenance statement.

#include "db/Database.h"
#include "db/FbClient.h"

#include <firebird/Interface.h>

class Transaction : public DatabaseClient
{
public:
    explicit Transaction(Database& database) : DatabaseClient(database) {}
    ~Transaction() override;

    // Starts the transaction unless it is already active.
    void Start();
    // A failed commit throws and leaves the transaction active.
    void Commit();
    // Rolls back; a failure only drops the handle (there is nothing left to keep).
    void Rollback();
    bool IsActive() const { return bool(m_transaction); }

    // The active transaction, started when needed.
    Firebird::ITransaction* Handle();

protected:
    void Disconnecting() override { Rollback(); }
    bool IsTransaction() const override { return true; }

private:
    Fb::Owned<Firebird::ITransaction> m_transaction;
};
