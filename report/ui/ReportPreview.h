#pragma once
// The preview of a prepared report: a tool bar over the page view. One widget serves
// both forms: the pane a page embeds (the receipts page's frPreview) and the content of
// the modal preview window, which adds the close command.
//
// Commands, each with a Russian tool tip and accessible name and its shortcut (active
// while the focus is inside the preview):
//   zoom to page width, whole page, 100 % (Ctrl+0), in (Ctrl++), out (Ctrl+-); Ctrl+wheel;
//   first (Ctrl+Home), previous (PgUp), the page number box, next (PgDn), last (Ctrl+End);
//   print (Ctrl+P), save (Ctrl+S), open (Ctrl+O), find (Ctrl+F to the search box, Enter
//   or F3 for the next match), close (Esc, window form only).
// Save writes PDF, CSV ("Файл CSV") or our prepared-report file, chosen by the name's
// suffix; open loads a prepared-report file. Boxes and file dialogs go through the
// operator prompts seam (message boxes unless SetPrompts gives others).

#include "report/PreparedReport.h"

#include <QWidget>

#include <memory>

class OperatorPrompts;
class PageView;
class QAction;
class QLabel;
class QLineEdit;
class QPrinter;
class QSpinBox;
class QToolBar;

class ReportPreview : public QWidget
{
    Q_OBJECT

public:
    enum class Form
    {
        Pane,
        Window
    };

    explicit ReportPreview(QWidget* parent = nullptr, Form form = Form::Pane);
    ~ReportPreview() override;

    void SetPrompts(OperatorPrompts* prompts); // null: message boxes and file dialogs

    void SetReport(std::shared_ptr<const PreparedReport> report);
    const std::shared_ptr<const PreparedReport>& Report() const;
    void Clear();
    void ZoomToPageWidth();

    PageView* View() const { return m_view; }
    QToolBar* ToolBar() const { return m_toolBar; }
    QLineEdit* FindBox() const { return m_findBox; }
    QSpinBox* PageBox() const { return m_pageBox; }

    // The commands, for a caller that drives them (tests, a page unit).
    void Print();
    void Save();
    void Open();
    bool FindNext();

signals:
    void closeRequested();

private:
    QAction* AddCommand(const char* name, const QString& text, const QString& tip, const QKeySequence& keys);
    void UpdateCommands();
    OperatorPrompts& Prompts();

    Form m_form;
    PageView* m_view;
    QToolBar* m_toolBar;
    QSpinBox* m_pageBox;
    QLabel* m_pageCount;
    QLineEdit* m_findBox;
    OperatorPrompts* m_prompts = nullptr;
    std::unique_ptr<OperatorPrompts> m_boxes;
    QString m_folder;
};

// Prints the report on a printer set up by the caller (a print dialog), each page at the
// printer's resolution with its own paper size and orientation, within the printer's
// page range when one is set. Throws OperatorError when the printer cannot start.
void PrintReport(QPrinter& printer, const PreparedReport& report);
