// The database's backup copy, the clearing of the two lists and the deletion
// permissions.

#include "service/DatabaseMaintenance.h"

#include "db/ArchiveDatabase.h"
#include "device/SerialLink.h"
#include "service/DataCheckBox.h"
#include "service/DatabaseFileCopy.h"
#include "service/ServiceMessages.h"
#include "support/OperatorPrompts.h"

#include <QCheckBox>

DatabaseMaintenance::DatabaseMaintenance(const Widgets& widgets, Services services, QObject* parent)
    : QObject(parent), m_w(widgets), m_s(std::move(services)),
      m_delFromKeys(std::make_unique<DataCheckBox>(*m_w.cbDelFromKeys, m_s.database.tSetup(),
                                                   QStringLiteral("DEL_ORDER"), m_s.guard)),
      m_delFromOrders(std::make_unique<DataCheckBox>(*m_w.cbDelFromOrders, m_s.database.tSetup(),
                                                     QStringLiteral("DEL_ARCH"), m_s.guard))
{
}

DatabaseMaintenance::~DatabaseMaintenance() = default;

QString DatabaseMaintenance::CopyQuestion()
{
    return QStringLiteral(u"Для копирования требуется отключение от БД, после чего необходимо перезапустить "
                          u"приложение.\nВы действительно хотите продолжить операцию?");
}

QString DatabaseMaintenance::CopyFailed(int systemError)
{
    return QStringLiteral(u"Ошибка копирования файла БД (%1)!").arg(systemError);
}

// Order matters: the operator confirms, device input is held, and the database is closed before
// the save dialog opens. A cancelled dialog (empty target) skips the copy and its message, but the
// program is still asked to close, because the database is already closed.
void DatabaseMaintenance::bCopyBaseClick()
{
    if (!m_s.prompts.confirm(CopyQuestion()))
        return;
    Database& db = m_s.database.db();
    // The path is read while the database is still attached, before Close below.
    const QString source = db.AttachedFilePath();
    // The program ends after the copy: from here on the device is not heard any more,
    // so nothing it sends while the dialogs are open reaches the closed database.
    m_s.link.HoldInput(true);
    try {
        m_s.database.Close();
    } catch (...) {
        // A deaf program cannot go on: it ends, and the error is shown as it does.
        emit closeRequested();
        // closeRequested is emitted first so the program ends, and the exception then travels on
        // to the caller unchanged.
        throw;
    }
    const QString target =
        m_s.prompts.saveFileName(m_s.dataFolder, QStringLiteral("*.gdb"), QStringLiteral("gdb"));
    if (!target.isEmpty()) {
        // 0 means the copy is in place; any other value is passed to CopyFailed as the number
        // shown.
        const int error = CopyDatabaseFile(source, target);
        m_s.prompts.message(error == 0 ? m_s.messageText(ServiceMessages::DatabaseCopied)
                                       : CopyFailed(error));
    }
    emit closeRequested();
}

// All maintenance statements share the tQuery query object. If ExecQuery throws, Commit is not
// reached and the exception leaves this method.
void DatabaseMaintenance::Execute(const QString& sql)
{
    Query& query = m_s.database.tQuery();
    query.SetSql(sql);
    query.GetTransaction().Start();
    query.ExecQuery();
    query.GetTransaction().Commit();
}

void DatabaseMaintenance::bDelAllKeysClick()
{
    if (!m_s.prompts.confirm(m_s.messageText(ServiceMessages::ClearArchiveQuestion)))
        return;
    Execute(QStringLiteral("delete from arch"));
    // Setting the generator to 0 makes the next id it hands out 1.
    Execute(QStringLiteral("SET GENERATOR GEN_ARCH_ID TO 0"));
    // The list's data set is reopened so it no longer shows the deleted rows.
    m_s.database.t().Reopen();
    m_s.prompts.information(m_s.messageText(ServiceMessages::ArchiveCleared));
}

void DatabaseMaintenance::bDelAllOrderClick()
{
    if (!m_s.prompts.confirm(m_s.messageText(ServiceMessages::ClearReceiptsQuestion)))
        return;
    // Unlike the archive, no generator statement follows, so new receipts keep counting from the
    // old numbers.
    Execute(QStringLiteral("delete from ware_order"));
    m_s.database.tOrder().Reopen();
    // Emitted after the reopen, so the preview is emptied once the list itself is empty.
    emit ordersCleared();
    m_s.prompts.information(m_s.messageText(ServiceMessages::ReceiptsCleared));
}

void DatabaseMaintenance::ApplyDeletePermissions()
{
    emit keysDeletableChanged(m_w.cbDelFromKeys->isChecked());
    emit ordersDeletableChanged(m_w.cbDelFromOrders->isChecked());
}

// Runs on every page change. While the Service page is shown, or when no check box click put the
// SETUP row into editing, nothing is stored and no signal is sent. Only leaving the page with an
// edit pending posts the row and applies the permissions.
void DatabaseMaintenance::PageShown(bool servicePage)
{
    DataSet& setup = m_s.database.tSetup();
    if (servicePage || !setup.IsEditing())
        return;
    setup.Post();
    ApplyDeletePermissions();
}
