// The report component of a page.

#include "report/ui/ReportComponent.h"

#include "report/ReportPreparer.h"
#include "report/TemplateReader.h"
#include "report/ui/ReportPreview.h"
#include "report/ui/ReportPreviewWindow.h"
#include "support/Clock.h"
#include "support/OperatorError.h"
#include "support/OperatorPrompts.h"

#include <QFileInfo>

// m_prepared starts as an empty report rather than null, so ShowPreparedReport and Prepared() can
// dereference it before any PrepareReport call.
ReportComponent::ReportComponent(OperatorPrompts& prompts, const Clock& clock, QWidget* windowParent,
                                 QObject* parent)
    : QObject(parent), m_prompts(prompts), m_clock(clock), m_windowParent(windowParent),
      m_prepared(std::make_shared<const PreparedReport>())
{
}

ReportComponent::~ReportComponent() = default;

void ReportComponent::SetDataSource(const QString& name, ReportDataSource* source)
{
    m_sources.Set(name, source);
}

bool ReportComponent::LoadFromFile(const QString& path)
{
    // A path that is not a regular file returns false without touching the layout, its path, the
    // variables or the error text, so the previous layout stays in force.
    if (!QFileInfo(path).isFile())
        return false;
    try {
        ReportTemplate layout = TemplateReader::ReadFile(path);
        // The dictionary is replaced by the template's own variables, so values a caller set
        // before loading are lost and must be set after it.
        m_variables.Clear();
        for (const auto& [name, expression] : layout.variables)
            m_variables.Set(name, expression);
        m_layout = std::move(layout);
        m_layoutPath = path;
        m_lastError.clear();
        return true;
    } catch (const OperatorError& e) {
        m_lastError = e.text();
        m_layout.reset();
        m_layoutPath.clear();
        m_variables.Clear();
        m_prompts.titledError(QStringLiteral("Ошибка"), QStringLiteral("Неверный FRF формат"));
        return false;
    }
}

void ReportComponent::SetPreview(ReportPreview* pane)
{
    m_pane = pane;
}

bool ReportComponent::PrepareReport()
{
    // The report is reset before anything else, so a missing layout or a throw from the engine
    // leaves an empty report and ShowPreparedReport shows nothing stale.
    m_prepared = std::make_shared<const PreparedReport>();
    if (!m_layout)
        return false;
    PrepareOptions options;
    options.title = m_title;
    options.now = m_clock.now();
    m_prepared =
        std::make_shared<const PreparedReport>(::PrepareReport(*m_layout, m_sources, m_variables, options));
    return !m_prepared->IsEmpty();
}

void ReportComponent::ShowPreparedReport()
{
    if (m_prepared->IsEmpty())
        return;
    // A given pane only receives the shared report; otherwise a modal window runs until closed.
    if (m_pane) {
        m_pane->SetReport(m_prepared);
        return;
    }
    ReportPreviewWindow window(m_prepared, &m_prompts, m_windowParent);
    // Emitted before exec, because exec blocks until the window closes.
    emit previewWindowOpened(&window);
    window.exec();
}

void ReportComponent::ShowReport()
{
    // The result is ignored because ShowPreparedReport checks for emptiness itself.
    PrepareReport();
    ShowPreparedReport();
}
