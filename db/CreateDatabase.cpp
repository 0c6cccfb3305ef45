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

constexpr int Dialect = 1;
constexpr int PageSize = 8192;

void RunStatement(IAttachment* attachment, ThrowStatusWrapper* status, const QString& sql)
{
    const QByteArray text = TextToCp1251(sql);
    ITransaction* transaction = attachment->startTransaction(status, 0, nullptr);
    try {
        attachment->execute(status, transaction, unsigned(text.size()), text.constData(), Dialect, nullptr,
                            nullptr, nullptr, nullptr);
        transaction->commit(status);
    } catch (...) {
        Fb::Status cleanup;
        try {
            transaction->rollback(cleanup.get());
        } catch (const FbException&) {
            transaction->release();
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

    IAttachment* attachment = Fb::Call([&](ThrowStatusWrapper* status) {
        IXpbBuilder* dpb = Fb::Util()->getXpbBuilder(status, IXpbBuilder::DPB, nullptr, 0);
        try {
            dpb->insertString(status, isc_dpb_user_name, DatabaseUser);
            dpb->insertString(status, isc_dpb_password, DatabasePassword);
            dpb->insertInt(status, isc_dpb_sql_dialect, Dialect);
            dpb->insertInt(status, isc_dpb_page_size, PageSize);
            dpb->insertInt(status, isc_dpb_force_write, 1);
            IAttachment* created = Fb::Provider()->createDatabase(
                status, fileName.constData(), dpb->getBufferLength(status), dpb->getBuffer(status));
            dpb->dispose();
            return created;
        } catch (...) {
            dpb->dispose();
            throw;
        }
    });

    try {
        Fb::Call([&](ThrowStatusWrapper* status) {
            for (const QString& statement : statements)
                RunStatement(attachment, status, statement);
            attachment->detach(status);
        });
    } catch (const OperatorError&) {
        Fb::Status status;
        try {
            attachment->dropDatabase(status.get());
        } catch (const FbException&) {
            attachment->release();
            QFile::remove(path);
        }
        throw;
    }
}
