#pragma once
// The modal preview window: the preview in its window form, captioned
// "Предварительный просмотр", followed by " - " and the report's title when it has one,
// opening at the page's width. The close command (or Esc) closes it.

#include <QDialog>

#include <memory>

class OperatorPrompts;
class ReportPreview;
struct PreparedReport;

class ReportPreviewWindow : public QDialog
{
    Q_OBJECT

public:
    ReportPreviewWindow(std::shared_ptr<const PreparedReport> report, OperatorPrompts* prompts,
                        QWidget* parent = nullptr);

    ReportPreview* Preview() const { return m_preview; }

    static QString Caption(const QString& title);

private:
    ReportPreview* m_preview;
};
