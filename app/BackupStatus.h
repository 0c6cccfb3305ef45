#pragma once
// What the Service page tells of the daily database copies: the day of the newest good
// copy in lLastBackup (its design caption "нет" stays while there is none), and a copy
// that failed or was cut short, at the start after it: a short line on the service
// message line (its large type holds one short line), with the system's reason in the
// tool tip of lLastBackup. A translation pass puts the label's design caption back, so
// the day is shown again after each.
//
// Construction (main window, once the copies' folder is known):
//   BackupStatus status({lLastBackup}, backup, feedback);
// ShowLastBackup() and ReportLastFailure() at first show (after the stored language
// has been applied); ShowLastBackup() again after every translation pass.

#include "db/DatabaseBackup.h"
#include "support/OperatorFeedback.h"

#include <QObject>

class QLabel;

class BackupStatus : public QObject
{
    Q_OBJECT
public:
    struct Widgets
    {
        QLabel* lLastBackup;
    };

    BackupStatus(const Widgets& widgets, const DatabaseBackup& backup, OperatorFeedback& feedback,
                 QObject* parent = nullptr);

    void ShowLastBackup();
    // The failure noted by the last attempt, if any: the service line and the tool tip.
    void ReportLastFailure();

    static QString FailureLine(const DatabaseBackup::Failure& failure);
    static QString FailureDetails(const DatabaseBackup::Failure& failure);

private:
    Widgets m_w;
    const DatabaseBackup& m_backup;
    OperatorFeedback& m_feedback;
};
