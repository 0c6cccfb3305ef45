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
    m_transaction = Fb::Call([&](ThrowStatusWrapper* status) {
        IXpbBuilder* tpb = Fb::Util()->getXpbBuilder(status, IXpbBuilder::TPB, nullptr, 0);
        try {
            tpb->insertTag(status, isc_tpb_write);
            tpb->insertTag(status, isc_tpb_read_committed);
            tpb->insertTag(status, isc_tpb_rec_version);
            tpb->insertTag(status, isc_tpb_nowait);
            ITransaction* transaction =
                attachment->startTransaction(status, tpb->getBufferLength(status), tpb->getBuffer(status));
            tpb->dispose();
            return transaction;
        } catch (...) {
            tpb->dispose();
            throw;
        }
    });
}

void Transaction::Commit()
{
    if (!m_transaction)
        return;
    // A failed commit leaves the transaction active, to be rolled back by the caller.
    Fb::Call([&](ThrowStatusWrapper* status) { m_transaction->commit(status); });
    m_transaction = nullptr;
}

void Transaction::Rollback()
{
    if (!m_transaction)
        return;
    ITransaction* transaction = m_transaction;
    m_transaction = nullptr;
    Fb::Status status;
    try {
        transaction->rollback(status.get());
    } catch (const FbException&) {
        transaction->release();
    }
}

ITransaction* Transaction::Handle()
{
    Start();
    return m_transaction;
}
