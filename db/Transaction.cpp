// Transactions of the archive connection.

#include "db/Transaction.h"

#include "db/Database.h"
#include "db/FbClient.h"
#include "support/OperatorError.h"

#include <ibase.h>

using namespace Firebird;

Transaction::~Transaction()
{
    Rollback();
}

void Transaction::Start()
{
    if (m_transaction)
        return;
    IAttachment* attachment = Connection().Attachment();
    m_transaction.reset(Fb::Call([&](ThrowStatusWrapper* status) {
        const Fb::Owned<IXpbBuilder> tpb(Fb::Util()->getXpbBuilder(status, IXpbBuilder::TPB, nullptr, 0));
        tpb->insertTag(status, isc_tpb_write);
        tpb->insertTag(status, isc_tpb_read_committed);
        tpb->insertTag(status, isc_tpb_rec_version);
        tpb->insertTag(status, isc_tpb_nowait);
        return attachment->startTransaction(status, tpb->getBufferLength(status), tpb->getBuffer(status));
    }));
}

void Transaction::Commit()
{
    if (!m_transaction)
        return;
    // A failed commit leaves the transaction active, to be rolled back by the caller.
    Fb::Call([&](ThrowStatusWrapper* status) { m_transaction->commit(status); });
    m_transaction.take(); // the commit has let the object go
}

void Transaction::Rollback()
{
    if (!m_transaction)
        return;
    Fb::Owned<ITransaction> transaction = std::move(m_transaction);
    Fb::Status status;
    try {
        transaction.Finish([&](ITransaction* t) { t->rollback(status.get()); });
    } catch (const FbException&) {
        // Nothing is left to keep; the holder lets the object go.
    }
}

ITransaction* Transaction::Handle()
{
    Start();
    return m_transaction.get();
}
