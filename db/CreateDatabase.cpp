// Creation of a database file from the definition.

#include "db/CreateDatabase.h"

#include "db/Database.h"
#include "db/FbClient.h"
#include "db/SqlScript.h"
#include "support/Cp1251.h"

#include <ibase.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Firebird;

namespace {

constexpr int PageSize = 8192;

void RunStatement(IAttachment* attachment, ThrowStatusWrapper* status, const QString& sql)
{
    const QByteArray text = TextToCp1251(sql);
    Fb::Owned<ITransaction> transaction(attachment->startTransaction(status, 0, nullptr));
    try {
        attachment->execute(status, transaction.get(), unsigned(text.size()), text.constData(),
                            Fb::SqlDialect, nullptr, nullptr, nullptr, nullptr);
        transaction.Finish([&](ITransaction* t) { t->commit(status); });
    } catch (...) {
        // Rolled back, so the half-made file can be dropped; the holder lets a
        // transaction go whose rollback failed.
        Fb::Status cleanup;
        try {
            transaction.Finish([&](ITransaction* t) { t->rollback(cleanup.get()); });
        } catch (const FbException&) {
        }
        throw;
    }
}

} // namespace

void CreateDatabaseFromSchema(const QString& path)
{
    if (QFileInfo::exists(path))
        throw OperatorError(QStringLiteral("The file %1 exists already; it is left as it is.")
                                .arg(QDir::toNativeSeparators(path)));
    const QStringList statements = SplitSqlScript(SchemaScript());
    const QByteArray fileName = QFile::encodeName(path);

    Fb::Owned<IAttachment> attachment(Fb::Call([&](ThrowStatusWrapper* status) {
        const Fb::Owned<IXpbBuilder> dpb = Fb::ConnectionParameters(status);
        dpb->insertInt(status, isc_dpb_page_size, PageSize);
        dpb->insertInt(status, isc_dpb_force_write, 1);
        return Fb::Provider()->createDatabase(status, fileName.constData(), dpb->getBufferLength(status),
                                              dpb->getBuffer(status));
    }));

    try {
        Fb::Call([&](ThrowStatusWrapper* status) {
            for (const QString& statement : statements)
                RunStatement(attachment.get(), status, statement);
            attachment.Finish([&](IAttachment* a) { a->detach(status); });
        });
    } catch (const OperatorError&) {
        // A definition that failed half way leaves no file behind.
        Fb::Status status;
        try {
            attachment.Finish([&](IAttachment* a) { a->dropDatabase(status.get()); });
        } catch (const FbException&) {
            attachment.reset();
            QFile::remove(path);
        }
        throw;
    }
}
