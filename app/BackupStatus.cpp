// The Service page's account of the daily database copies.

#include "app/BackupStatus.h"

#include <QLabel>

namespace {
const char* const ShownDayFormat = "dd.MM.yyyy";
}

BackupStatus::BackupStatus(const Widgets& widgets, const DatabaseBackup& backup, OperatorFeedback& feedback,
                           QObject* parent)
    : QObject(parent), m_w(widgets), m_backup(backup), m_feedback(feedback)
{
}

void BackupStatus::ShowLastBackup()
{
    const QDate day = m_backup.LastGoodBackup();
    if (day.isValid())
        m_w.lLastBackup->setText(day.toString(ShownDayFormat));
}

void BackupStatus::ReportLastFailure()
{
    const std::optional<DatabaseBackup::Failure> failure = m_backup.LastFailure();
    if (!failure)
        return;
    m_feedback.SetServiceLineText(FailureLine(*failure));
    m_w.lLastBackup->setToolTip(FailureDetails(*failure));
}

QString BackupStatus::FailureLine(const DatabaseBackup::Failure& failure)
{
    return QString::fromUtf8("Копия базы за %1 не сделана!").arg(failure.day.toString(ShownDayFormat));
}

QString BackupStatus::FailureDetails(const DatabaseBackup::Failure& failure)
{
    const QString reason = failure.interrupted
                               ? QString::fromUtf8("программа была прервана во время копирования")
                               : failure.reason;
    return QString::fromUtf8("Копия базы за %1 не сделана: %2")
        .arg(failure.day.toString(ShownDayFormat), reason);
}
