// The modal preview window.

#include "report/ui/ReportPreviewWindow.h"

#include "report/PreparedReport.h"
#include "report/ui/ReportPreview.h"

#include <QGuiApplication>
#include <QScreen>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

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
    // Most of the screen: a report page wants height, and the tool bar shows every
    // command (the close command last) when the screen leaves room for it.
    const QRect screen = (parent && parent->screen() ? parent->screen() : QGuiApplication::primaryScreen())
                             ->availableGeometry();
    const int width = std::max({800, screen.width() * 3 / 4, m_preview->ToolBar()->sizeHint().width()});
    resize(std::min(screen.width(), width), screen.height() * 9 / 10);
    m_preview->SetReport(std::move(report));
    connect(m_preview, &ReportPreview::closeRequested, this, &QDialog::reject);
}

QString ReportPreviewWindow::Caption(const QString& title)
{
    const QString caption = QStringLiteral("Предварительный просмотр");
    return title.isEmpty() ? caption : caption + QStringLiteral(" - ") + title;
}
