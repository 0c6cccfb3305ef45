// The preview's tool bar and commands.

#include "report/ui/ReportPreview.h"

#include "report/PagePainter.h"
#include "report/PreparedReportFile.h"
#include "report/ReportExport.h"
#include "report/ui/PageView.h"
#include "support/OperatorError.h"
#include "support/ui/MessageBoxPrompts.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

// Every child is created with this widget as parent, so Qt deletes them with the preview; the
// member initialisers follow the declaration order, which creates m_view before the connects below
// use it.
ReportPreview::ReportPreview(QWidget* parent, Form form)
    : QWidget(parent), m_form(form), m_view(new PageView(this)), m_toolBar(new QToolBar(this)),
      m_pageBox(new QSpinBox(this)), m_pageCount(new QLabel(this)), m_findBox(new QLineEdit(this))
{
    setAccessibleName(QStringLiteral("Предварительный просмотр"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolBar);
    // Stretch 1 gives the view all the spare height, and the tool bar keeps its own height.
    layout->addWidget(m_view, 1);
    m_toolBar->setIconSize(QSize(16, 16));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_toolBar->setAccessibleName(QStringLiteral("Панель просмотра"));

    QStyle* s = style();
    // Each command gets an object name through AddCommand, and UpdateCommands looks the commands
    // up by these names, so renaming one here means renaming it there too.
    connect(AddCommand("zoomWidth", QStringLiteral("По ширине"), QStringLiteral("Масштаб по ширине страницы"),
                       QKeySequence(Qt::CTRL | Qt::Key_1)),
            &QAction::triggered, this, [this] { m_view->SetZoomMode(PageView::ZoomMode::PageWidth); });
    connect(AddCommand("zoomPage", QStringLiteral("Страница"), QStringLiteral("Страница целиком"),
                       QKeySequence(Qt::CTRL | Qt::Key_2)),
            &QAction::triggered, this, [this] { m_view->SetZoomMode(PageView::ZoomMode::WholePage); });
    connect(AddCommand("zoom100", QStringLiteral("100 %"), QStringLiteral("Масштаб 100 %"),
                       QKeySequence(Qt::CTRL | Qt::Key_0)),
            &QAction::triggered, this, [this] { m_view->SetZoom(1.0); });
    connect(AddCommand("zoomIn", QStringLiteral("+"), QStringLiteral("Увеличить"), QKeySequence::ZoomIn),
            &QAction::triggered, m_view, &PageView::ZoomIn);
    connect(AddCommand("zoomOut", QStringLiteral("−"), QStringLiteral("Уменьшить"), QKeySequence::ZoomOut),
            &QAction::triggered, m_view, &PageView::ZoomOut);
    m_toolBar->addSeparator();

    QAction* first = AddCommand("firstPage", QString(), QStringLiteral("Первая страница"),
                                QKeySequence(Qt::CTRL | Qt::Key_Home));
    first->setIcon(s->standardIcon(QStyle::SP_MediaSkipBackward));
    connect(first, &QAction::triggered, this, [this] { m_view->GoToPage(0); });
    QAction* previous = AddCommand("previousPage", QString(), QStringLiteral("Предыдущая страница"),
                                   QKeySequence(Qt::Key_PageUp));
    previous->setIcon(s->standardIcon(QStyle::SP_ArrowBack));
    // The neighbour index is passed on as it is, with no check against the page count here.
    connect(previous, &QAction::triggered, this, [this] { m_view->GoToPage(m_view->CurrentPage() - 1); });
    m_pageBox->setObjectName(QStringLiteral("pageNumber"));
    m_pageBox->setToolTip(QStringLiteral("Номер страницы"));
    m_pageBox->setAccessibleName(QStringLiteral("Номер страницы"));
    // With keyboard tracking off, valueChanged fires on Enter or on losing focus, not on each
    // digit; typing 12 does not first jump to page 1.
    m_pageBox->setKeyboardTracking(false);
    m_pageBox->setButtonSymbols(QAbstractSpinBox::NoButtons);
    m_pageBox->setAlignment(Qt::AlignRight);
    m_pageBox->setMaximumWidth(48);
    m_toolBar->addWidget(m_pageBox);
    m_pageCount->setAccessibleName(QStringLiteral("Число страниц"));
    m_toolBar->addWidget(m_pageCount);
    // The box counts pages from 1 and the view from 0, so box value 3 goes to view page 2.
    connect(m_pageBox, &QSpinBox::valueChanged, this, [this](int number) { m_view->GoToPage(number - 1); });
    QAction* next = AddCommand("nextPage", QString(), QStringLiteral("Следующая страница"),
                               QKeySequence(Qt::Key_PageDown));
    next->setIcon(s->standardIcon(QStyle::SP_ArrowForward));
    connect(next, &QAction::triggered, this, [this] { m_view->GoToPage(m_view->CurrentPage() + 1); });
    QAction* last = AddCommand("lastPage", QString(), QStringLiteral("Последняя страница"),
                               QKeySequence(Qt::CTRL | Qt::Key_End));
    last->setIcon(s->standardIcon(QStyle::SP_MediaSkipForward));
    connect(last, &QAction::triggered, this, [this] { m_view->GoToPage(m_view->PageCount() - 1); });
    // These four commands have no text, so AddCommand used their tip as the text; icon-only
    // buttons keep it off the bar, and the tip still shows on hover.
    for (QAction* action : {first, previous, next, last}) {
        if (auto* button = qobject_cast<QToolButton*>(m_toolBar->widgetForAction(action)))
            button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    }
    m_toolBar->addSeparator();

    connect(AddCommand("print", QStringLiteral("Печать"), QStringLiteral("Печать"), QKeySequence::Print),
            &QAction::triggered, this, &ReportPreview::Print);
    connect(AddCommand("save", QStringLiteral("Сохранить"), QStringLiteral("Сохранить"), QKeySequence::Save),
            &QAction::triggered, this, &ReportPreview::Save);
    connect(AddCommand("open", QStringLiteral("Открыть"), QStringLiteral("Открыть"), QKeySequence::Open),
            &QAction::triggered, this, &ReportPreview::Open);
    m_toolBar->addSeparator();

    m_findBox->setObjectName(QStringLiteral("findText"));
    m_findBox->setPlaceholderText(QStringLiteral("Найти текст"));
    m_findBox->setToolTip(QStringLiteral("Текст для поиска"));
    m_findBox->setAccessibleName(QStringLiteral("Текст для поиска"));
    m_findBox->setClearButtonEnabled(true);
    m_findBox->setMaximumWidth(150);
    m_toolBar->addWidget(m_findBox);
    connect(m_findBox, &QLineEdit::returnPressed, this, &ReportPreview::FindNext);
    // Any edit of the search text drops the highlight, so a match is never shown for text that is
    // no longer in the box.
    connect(m_findBox, &QLineEdit::textChanged, m_view, &PageView::ClearMatch);
    connect(AddCommand("find", QStringLiteral("Найти"), QStringLiteral("Найти"), QKeySequence::Find),
            &QAction::triggered, this, [this] {
                // When the box is empty and unfocused, the first press only moves focus to the
                // box; otherwise it also searches. Selecting all lets new typing replace the old
                // text.
                if (m_findBox->hasFocus() || !m_findBox->text().isEmpty())
                    FindNext();
                m_findBox->setFocus();
                m_findBox->selectAll();
            });
    connect(AddCommand("findNext", QString(), QStringLiteral("Найти далее"), QKeySequence::FindNext),
            &QAction::triggered, this, &ReportPreview::FindNext);

    // Only the window form gets a close command, which the window turns into reject.
    if (m_form == Form::Window) {
        m_toolBar->addSeparator();
        QAction* close = AddCommand("close", QStringLiteral("Закрыть"), QStringLiteral("Закрыть"),
                                    QKeySequence(Qt::Key_Escape));
        close->setIcon(s->standardIcon(QStyle::SP_DialogCloseButton));
        connect(close, &QAction::triggered, this, &ReportPreview::closeRequested);
    }

    connect(m_view, &PageView::currentPageChanged, this, [this](int page) {
        // Without the blocker, setting the value would emit valueChanged and call GoToPage again
        // from every scroll.
        const QSignalBlocker block(m_pageBox);
        m_pageBox->setValue(page + 1);
    });
    // No report is set yet, so this disables every page-dependent command and sets the empty page
    // range.
    UpdateCommands();
}

ReportPreview::~ReportPreview() = default;

QAction* ReportPreview::AddCommand(const char* name, const QString& text, const QString& tip,
                                   const QKeySequence& keys)
{
    // Empty text falls back to the tip, so every action still has readable text for menus and
    // accessibility.
    auto* action = new QAction(text.isEmpty() ? tip : text, this);
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcut(keys);
    // The shortcut fires only while the focus is inside this preview, so a pane and a window
    // preview open together do not both react to PgDn.
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    const QString shortcut = keys.toString(QKeySequence::NativeText);
    // A sequence with a native text gives a tip such as "Печать (Ctrl+P)"; an empty sequence
    // leaves the tip alone.
    action->setToolTip(shortcut.isEmpty() ? tip : QStringLiteral("%1 (%2)").arg(tip, shortcut));
    // Adding the action to the preview itself anchors the shortcut context to this widget and its
    // children, such as the view and the search box.
    addAction(action);
    m_toolBar->addAction(action);
    if (QWidget* button = m_toolBar->widgetForAction(action))
        button->setAccessibleName(tip);
    return action;
}

void ReportPreview::SetPrompts(OperatorPrompts* prompts)
{
    m_prompts = prompts;
}

OperatorPrompts& ReportPreview::Prompts()
{
    // Prompts given through SetPrompts win. Otherwise message-box prompts are created once, owned
    // by the preview and reused.
    if (m_prompts)
        return *m_prompts;
    if (!m_boxes)
        m_boxes = std::make_unique<MessageBoxPrompts>(this);
    return *m_boxes;
}

void ReportPreview::SetReport(std::shared_ptr<const PreparedReport> report)
{
    m_view->SetReport(std::move(report));
    // Keeps the enabled states, page range and count label in step with the new report.
    UpdateCommands();
}

const std::shared_ptr<const PreparedReport>& ReportPreview::Report() const
{
    return m_view->Report();
}

void ReportPreview::Clear()
{
    // A null report gives the view a page count of 0, which disables the page commands.
    SetReport(nullptr);
}

void ReportPreview::ZoomToPageWidth()
{
    m_view->SetZoomMode(PageView::ZoomMode::PageWidth);
}

void ReportPreview::UpdateCommands()
{
    const int pages = m_view->PageCount();
    // Only commands that need pages are listed; open and close stay usable with no report, so a
    // prepared-report file can still be loaded into an empty preview.
    for (const char* name : {"zoomWidth", "zoomPage", "zoom100", "zoomIn", "zoomOut", "firstPage",
                             "previousPage", "nextPage", "lastPage", "print", "save", "find", "findNext"})
        findChild<QAction*>(QString::fromLatin1(name))->setEnabled(pages > 0);
    m_pageBox->setEnabled(pages > 0);
    m_findBox->setEnabled(pages > 0);
    {
        const QSignalBlocker block(m_pageBox);
        // An empty report gets range 0..0 so that value 0 (current page -1, plus 1) fits; a 5-page
        // report gets 1..5.
        m_pageBox->setRange(pages > 0 ? 1 : 0, pages);
        m_pageBox->setValue(m_view->CurrentPage() + 1);
    }
    // For 5 pages this gives the label " из 5 ".
    m_pageCount->setText(QStringLiteral(" из %1 ").arg(pages));
}

bool ReportPreview::FindNext()
{
    const QString text = m_findBox->text();
    // An empty search text or an empty report returns false quietly, with no message box.
    if (text.isEmpty() || m_view->PageCount() == 0)
        return false;
    if (m_view->FindNext(text))
        return true;
    // Reached only when the view found no match in the whole report after wrapping round.
    Prompts().information(QStringLiteral("Текст «%1» не найден.").arg(text));
    return false;
}

void ReportPreview::Print()
{
    const auto& report = m_view->Report();
    if (!report || report->IsEmpty())
        return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(report->title.isEmpty() ? QStringLiteral("Отчёт") : report->title);
    // The dialog opens with the first page's paper; PrintReport later sets each page's own layout.
    printer.setPageLayout(PageLayoutFor(report->pages.front().size));
    // The default range covers every page, and setMinMax keeps what the operator types within
    // 1..PageCount.
    printer.setFromTo(1, report->PageCount());
    QPrintDialog dialog(&printer, this);
    dialog.setMinMax(1, report->PageCount());
    dialog.setOption(QAbstractPrintDialog::PrintPageRange);
    if (dialog.exec() != QDialog::Accepted)
        return;
    try {
        PrintReport(printer, *report);
    } catch (const OperatorError& e) {
        // PrintReport throws OperatorError when the painter cannot start on the printer; that
        // becomes an error box.
        Prompts().error(e.text());
    }
}

void ReportPreview::Save()
{
    // The shared pointer is copied, so the report stays alive through the file dialog and the
    // write even if the view gets another report.
    const auto report = m_view->Report();
    if (!report || report->IsEmpty())
        return;
    // The dialog starts in the folder last used for a save or an open, or else in the home folder.
    const QString start = m_folder.isEmpty() ? QDir::homePath() : m_folder;
    const QString path = Prompts().saveFileName(
        start, QStringLiteral("Документ PDF (*.pdf);;Файл CSV (*.csv);;Подготовленный отчёт (*.frp)"),
        QStringLiteral("pdf"));
    if (path.isEmpty())
        return;
    // The folder is remembered as soon as a name is chosen, even if the write that follows fails.
    m_folder = QFileInfo(path).absolutePath();
    // The lowercased suffix picks the format, so "a.CSV" writes CSV; any other suffix, or none,
    // writes PDF.
    const QString suffix = QFileInfo(path).suffix().toLower();
    try {
        if (suffix == u"csv")
            ReportExport::WriteCsv(*report, path);
        else if (suffix == u"frp")
            PreparedReportFile::Save(*report, path);
        else
            ReportExport::WritePdf(*report, path);
    } catch (const OperatorError& e) {
        Prompts().error(e.text());
    }
}

void ReportPreview::Open()
{
    const QString path =
        Prompts().openFileName(QStringLiteral("Открыть"), QStringLiteral("Подготовленный отчёт (*.frp)"));
    if (path.isEmpty())
        return;
    m_folder = QFileInfo(path).absolutePath();
    try {
        // If Load throws, SetReport is never reached and the current report stays on screen.
        SetReport(std::make_shared<const PreparedReport>(PreparedReportFile::Load(path)));
    } catch (const OperatorError& e) {
        Prompts().error(e.text());
    }
}

void PrintReport(QPrinter& printer, const PreparedReport& report)
{
    if (report.IsEmpty())
        return;
    // The printer's page numbers count from 1, and 0 means no range was set. A 10-page report with
    // range 2..3 prints indices 1..2, range 2..15 is clipped to 1..9, and no range gives 0..9.
    const int from = printer.fromPage() > 0 ? printer.fromPage() - 1 : 0;
    const int to =
        printer.toPage() > 0 ? std::min(printer.toPage(), report.PageCount()) - 1 : report.PageCount() - 1;
    // Full-page mode puts the origin at the paper's edge rather than at the printable area, so
    // each page lands where it sits on its paper.
    printer.setFullPage(true);
    // The first page's layout must be set before begin; later pages set theirs before newPage,
    // which starts the new sheet with it.
    printer.setPageLayout(PageLayoutFor(report.pages[size_t(from)].size));
    QPainter painter;
    if (!painter.begin(&printer))
        throw OperatorError(QStringLiteral("Не удалось начать печать на %1").arg(printer.printerName()));
    for (int i = from; i <= to; ++i) {
        const QSizeF size = report.pages[size_t(i)].size;
        if (i > from) {
            printer.setPageLayout(PageLayoutFor(size));
            printer.newPage();
        }
        // Dots per inch divided by 25.4 gives dots per millimetre; at 1200 dpi that is about
        // 47.24, so a 210 mm wide page spans about 9921 dots.
        const double dotsPerMm = printer.resolution() / 25.4;
        PaintPage(painter, report, i, QRectF(0, 0, size.width() * dotsPerMm, size.height() * dotsPerMm));
    }
    painter.end();
}
