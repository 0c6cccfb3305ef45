#pragma once
// The report component a page unit owns (the program's `fr`): it loads a template,
// holds the dictionary of variables and the title, knows the named data sources, and
// prepares and shows the report, in the preview pane it was given or in a modal
// preview window of its own.
//
//   ReportComponent fr(prompts, clock, window);
//   fr.SetDataSource("dbdsOrder", &dbdsOrder);        // once, at construction
//   fr.LoadFromFile(ProgramDir + "order_report.frf");
//   fr.Variables().SetText("SumPr", AmountInWords(total));
//   fr.SetTitle(MessageText(113));
//   fr.SetPreview(frPreview);                         // nullptr: own window
//   fr.ShowReport();
//   frPreview->ZoomToPageWidth();
//
// LoadFromFile: a missing file is not reported and the last layout stays; a file that
// cannot be read shows the error box titled "Ошибка" with "Неверный FRF формат" and
// leaves no layout, so nothing stale is printed in its place. A successful load
// replaces the dictionary with the template's own variables.
// PrepareReport throws OperatorError when a data set fails or the report passes the
// engine's bounds; the caller's usual error handling shows it. Without a layout the
// prepared report has no page and ShowReport shows nothing.

#include "report/PreparedReport.h"
#include "report/ReportDataSource.h"
#include "report/ReportTemplate.h"
#include "report/ReportVariables.h"

#include <QObject>
#include <QPointer>

#include <memory>
#include <optional>

class Clock;
class OperatorPrompts;
class ReportPreview;
class QWidget;

class ReportComponent : public QObject
{
    Q_OBJECT

public:
    // windowParent: the window the modal preview window belongs to (may be null).
    ReportComponent(OperatorPrompts& prompts, const Clock& clock, QWidget* windowParent = nullptr,
                    QObject* parent = nullptr);
    ~ReportComponent() override;

    void SetDataSource(const QString& name, ReportDataSource* source);

    bool LoadFromFile(const QString& path); // true when a layout was loaded
    bool HasLayout() const { return m_layout.has_value(); }
    // The file the layout in force was read from; empty without a layout. A component
    // shared by two prints tells by it whose layout a missing file left in force.
    const QString& LayoutPath() const { return m_layoutPath; }
    const QString& LastError() const { return m_lastError; } // the reader's detail of the last failure

    ReportVariables& Variables() { return m_variables; }
    const ReportVariables& Variables() const { return m_variables; }

    void SetTitle(const QString& title) { m_title = title; }
    const QString& Title() const { return m_title; }

    void SetPreview(ReportPreview* pane); // nullptr: show in a window of its own
    ReportPreview* Preview() const { return m_pane; }

    bool PrepareReport(); // true when there is a page to show
    void ShowPreparedReport();
    void ShowReport(); // prepare, then show

    const std::shared_ptr<const PreparedReport>& Prepared() const { return m_prepared; }

signals:
    // The modal preview window is about to run (tests close it from here).
    void previewWindowOpened(QWidget* window);

private:
    OperatorPrompts& m_prompts;
    const Clock& m_clock;
    QPointer<QWidget> m_windowParent;
    QPointer<ReportPreview> m_pane;
    DataSourceList m_sources;
    std::optional<ReportTemplate> m_layout;
    QString m_layoutPath;
    ReportVariables m_variables;
    QString m_title;
    QString m_lastError;
    std::shared_ptr<const PreparedReport> m_prepared;
};
