// Attaching to and detaching from the archive file.

#include "db/Database.h"

#include "db/FbClient.h"
#include "support/OperatorError.h"

#include <ibase.h>

#include <QFile>

#include <algorithm>

using namespace Firebird;

DatabaseClient::DatabaseClient(Database& database) : m_database(&database)
{
    database.m_clients.push_back(this);
}

DatabaseClient::~DatabaseClient()
{
    if (m_database) {
        auto& clients = m_database->m_clients;
        clients.erase(std::remove(clients.begin(), clients.end(), this), clients.end());
    }
}

Database& DatabaseClient::Connection() const
{
    if (!m_database)
        throw OperatorError(QStringLiteral("The database is not connected."));
    return *m_database;
}

Database::~Database()
{
    try {
        Close();
    } catch (const OperatorError&) {
        // Nothing is pending at this point; the engine lets the file go with the process.
    }
    for (DatabaseClient* client : m_clients)
        client->m_database = nullptr;
}

void Database::Open()
{
    if (m_attachment)
        return;
    const QByteArray path = QFile::encodeName(m_path);
    try {
        m_attachment.reset(Fb::Call([&](ThrowStatusWrapper* status) {
            const Fb::Owned<IXpbBuilder> dpb = Fb::ConnectionParameters(status);
            return Fb::Provider()->attachDatabase(status, path.constData(), dpb->getBufferLength(status),
                                                  dpb->getBuffer(status));
        }));
        m_openError.clear();
    } catch (const OperatorError& error) {
        m_openError = error.text();
        throw;
    }
}

void Database::Close()
{
    if (!m_attachment)
        return;
    for (bool transactions : {false, true}) {
        for (DatabaseClient* client : std::vector<DatabaseClient*>(m_clients)) {
            if (client->IsTransaction() == transactions)
                client->Disconnecting();
        }
    }
    Fb::Owned<IAttachment> attachment = std::move(m_attachment);
    Fb::Call(
        [&](ThrowStatusWrapper* status) { attachment.Finish([&](IAttachment* a) { a->detach(status); }); });
}

IAttachment* Database::Attachment()
{
    if (!m_attachment) {
        // After a failed attach the operator is told why, in the client's words.
        throw OperatorError(m_openError.isEmpty() ? QStringLiteral("The database is not connected.")
                                                  : m_openError);
    }
    return m_attachment.get();
}

QString Database::AttachedFilePath()
{
    IAttachment* attachment = Attachment();
    return Fb::Call([&](ThrowStatusWrapper* status) {
        const unsigned char items[] = {isc_info_db_id, isc_info_end};
        unsigned char buffer[2048] = {};
        attachment->getInfo(status, sizeof items, items, sizeof buffer, buffer);
        // isc_info_db_id, a 2-byte length, the number of strings, then each string
        // with a 1-byte length: the file name comes first, the site name second.
        if (buffer[0] != isc_info_db_id)
            throw OperatorError(QStringLiteral("The server did not report the database file"));
        const unsigned length = buffer[4];
        return QFile::decodeName(QByteArray(reinterpret_cast<const char*>(buffer + 5), int(length)));
    });
}
