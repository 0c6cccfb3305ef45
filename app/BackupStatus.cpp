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
    if (const std::optional<DatabaseBackup::Failure> failure = m_backup.LastFailure())
        m_feedback.SetServiceLineText(FailureText(*failure));
}

QString BackupStatus::FailureText(const DatabaseBackup::Failure& failure)
{
    const QString day = failure.day.toString(ShownDayFormat);
    if (failure.interrupted)
        return QString::fromUtf8("Копия базы за %1 не сделана: программа была прервана во время копирования")
            .arg(day);
    return QString::fromUtf8("Копия базы за %1 не сделана: %2").arg(day, failure.reason);
}
