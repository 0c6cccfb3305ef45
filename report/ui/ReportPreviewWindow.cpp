// The modal preview window.

#include "report/ui/ReportPreviewWindow.h"

#include "report/PreparedReport.h"
#include "report/ui/ReportPreview.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

ReportPreviewWindow::ReportPreviewWindow(std::shared_ptr<const PreparedReport> report,
                                         OperatorPrompts* prompts, QWidget* parent)
    : QDialog(parent), m_preview(new ReportPreview(this, ReportPreview::Form::Window))
{
    setObjectName(QStringLiteral("frPreviewWindow"));
    setWindowTitle(Caption(report ? report->title : QString()));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_preview);
    m_preview->SetPrompts(prompts);
    // Most of the screen: a report page wants height.
    const QRect screen = (parent && parent->screen() ? parent->screen() : QGuiApplication::primaryScreen())
                             ->availableGeometry();
    resize(std::min(screen.width(), std::max(800, screen.width() * 3 / 4)), screen.height() * 9 / 10);
    m_preview->SetReport(std::move(report));
    connect(m_preview, &ReportPreview::closeRequested, this, &QDialog::reject);
}

QString ReportPreviewWindow::Caption(const QString& title)
{
    const QString caption = QStringLiteral("Предварительный просмотр");
    return title.isEmpty() ? caption : caption + QStringLiteral(" - ") + title;
}
