#pragma once
// TfmStatOfDay, the statistics print dialog ("Печать статистики"): the keys made today
// (by the clock at the moment of printing) or in the days from dtBegin to dtEnd,
// printed through "StatOfDay.frf" with the device's counters as the Service page shows
// them, in a preview window of its own titled "Статистика". It is made once at
// start-up and only hidden when closed, so the choice and the dates stay as the
// operator left them; both pickers start on the day the program started. There is no
// cancel button: the close box (or Esc) leaves without printing. A new begin date
// moves the end date to the same day.
//
// The dialog has its own read-only statistics data set `tStat` over the main window's
// connection, reading in the read transaction, and its own report component `fr` whose
// data source `dbds` presents every row of `tStat`. The report's variables hold the
// device's three figures as quoted texts and the keys made per key type as numbers;
// lMetakom1, lMetakom2, lCyf1, lCyf2 and lCyf3 are set only for types the period has,
// so the template's own values stand for the others. "Period" names the days the sheet
// covers ("01.03.2026", or "01.03.2026 – 05.03.2026"), so a printed sheet says which
// days its figures are for.
//
// Wiring: the main window builds the dialog's design, hands its controls, the Service
// page's counter labels and the services below here, and connects SpeedButton6 to
// SpeedButton6Click under its handler guard. This unit connects OK (SpeedButton1) and
// the begin date's changes under the same guard.

#include <QObject>
#include <QString>

#include <memory>

class Clock;
class DataSet;
class DataSetSource;
class HandlerGuard;
class OperatorPrompts;
class QDateEdit;
class QDialog;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;
class ReportComponent;
class Transaction;

class TfmStatOfDay : public QObject
{
    Q_OBJECT
public:
    struct Widgets
    {
        QDialog* dialog;
        QRadioButton* rbToday;
        QRadioButton* rbDiap;
        QDateEdit* dtBegin;
        QDateEdit* dtEnd;
        QPushButton* SpeedButton1;
    };
    // The Service page's device counters, read at every print.
    struct DeviceCounters
    {
        const QLabel* lAllWrite;
        const QLabel* lAllErase;
        const QSpinBox* lLimit;
    };
    struct Services
    {
        Transaction& tr; // the read transaction of the main window's connection
        OperatorPrompts& prompts;
        const Clock& clock;
        HandlerGuard& guard;
        QString programDir; // where the templates are, with a trailing separator
        DeviceCounters counters;
    };

    TfmStatOfDay(const Widgets& widgets, Services services, QObject* parent = nullptr);
    ~TfmStatOfDay() override;

    // The Service page's "Печать статистики": shows the dialog modally.
    void SpeedButton6Click();

    // OK: loads the template, counts the keys made in the period, sets the variables,
    // shows the preview and, once the preview is closed, closes the dialog. The period
    // runs from its first day at 00:00 to 00:00 of the day after its last, both bounds
    // included; an end before the begin gives an empty period.
    void SpeedButton1Click();

    // The begin date changed: the end date follows it.
    void dtBeginChange();

    DataSet& tStat() { return *m_tStat; }
    ReportComponent& fr() { return *m_fr; }

private:
    Widgets m_w;
    Services m_s;
    std::unique_ptr<DataSet> m_tStat;
    std::unique_ptr<DataSetSource> m_dbds;
    ReportComponent* m_fr;
};
