#pragma once
// TfmPrintSetup, the archive print dialog ("Настройка печати"): the whole archive, or
// the days from dtStart to dtEnd, printed newest first through "keys_report.frf" in a
// preview window of its own. It is made once at start-up and only hidden when closed,
// so the choice and the dates stay as the operator left them until the program ends;
// both pickers start on the day the program started. There is no cancel button: the
// close box (or Esc) leaves without printing.
//
// The dialog has its own read-only data set `t` over the main window's connection,
// reading in the read transaction, and its own report component `fr` whose data source
// `frDataset` presents every row of `t`. `t` stays open after a print until the next
// print closes it.
//
// Wiring: the main window builds the dialog's design, hands its controls and the
// services below here, and connects bPrintArch to bPrintArchClick under its handler
// guard. This unit connects OK (SpeedButton1) under the same guard, so a database error
// is shown in the standard error box and the dialog stays open.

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
class QPushButton;
class QRadioButton;
class ReportComponent;
class Transaction;

class TfmPrintSetup : public QObject
{
    Q_OBJECT
public:
    struct Widgets
    {
        QDialog* dialog;
        QRadioButton* rbAll;
        QRadioButton* rbDiap;
        QDateEdit* dtStart;
        QDateEdit* dtEnd;
        QPushButton* SpeedButton1;
    };
    struct Services
    {
        Transaction& tr; // the read transaction of the main window's connection
        OperatorPrompts& prompts;
        const Clock& clock;
        HandlerGuard& guard;
        QString programDir; // where the templates are, with a trailing separator
    };

    TfmPrintSetup(const Widgets& widgets, Services services, QObject* parent = nullptr);
    ~TfmPrintSetup() override;

    // The Keys page's "Печать архива": shows the dialog modally, centred on the screen.
    void bPrintArchClick();

    // OK: loads the template, selects the rows, shows the preview and, once the preview
    // is closed, closes the dialog. The range runs from dtStart at 00:00 to 00:00 of the
    // day after dtEnd, both bounds included; an end before the start selects nothing.
    void SpeedButton1Click();

    DataSet& t() { return *m_t; }
    ReportComponent& fr() { return *m_fr; }

private:
    Widgets m_w;
    Services m_s;
    std::unique_ptr<DataSet> m_t;
    std::unique_ptr<DataSetSource> m_frDataset;
    ReportComponent* m_fr;
};
