#include "uEmulMain.h"

#include "design/WindowDesign.h"
#include "support/Clock.h"
#include "support/OperatorPrompts.h"
#include "support/Timing.h"
#include "support/ui/RichTextReader.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextBrowser>

using WindowDesign::Require;

namespace {
constexpr int DesignWidth = 744;
constexpr int DesignHeight = 610;
constexpr int MaxWidth = 749;
} // namespace

TfmDOZEDIVMain::TfmDOZEDIVMain(const ProgramServices& services, QWidget* parent)
    : QMainWindow(parent), m_services(services),
      m_guard(*services.prompts, [this](int n) { return MessageText(n); })
{
    setObjectName("fmDOZEDIVMain");
    setWindowTitle("KRV-B7");
    setFont(QFont("MS Sans Serif", 8));
    resize(DesignWidth, DesignHeight);
    setMaximumWidth(MaxWidth);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    m_catalog = new TsmlMsgList(this);
    m_catalog->setObjectName("smlMsgLangRes");
    m_pages = WindowDesign::BuildMainWindow(this);

    ConnectHandlers();
    FormCreate();
}

TfmDOZEDIVMain::~TfmDOZEDIVMain()
{
    Shutdown();
}

void TfmDOZEDIVMain::ConnectHandlers()
{
    connect(m_pages, &QTabWidget::tabBarClicked, this, [this](int index) {
        // Only a tab the operator picks counts as a page change; switching pages from
        // code does not.
        if (index < 0 || index == m_pages->currentIndex())
            return;
        m_pages->setCurrentIndex(index);
        m_guard.Run([this, index] { PageControlChange(index); });
    });
}

void TfmDOZEDIVMain::FormCreate()
{
    ClearStartupTexts();
    setWindowTitle(windowTitle() + " v." + ProgramVersion);

    const QFileInfo exe(m_services.executablePath);
    m_settingsFile = exe.absoluteDir().filePath(exe.completeBaseName() + ".ini");
    m_programDir = QDir::toNativeSeparators(exe.absolutePath() + QDir::separator());

    LoadInfoPage();
    m_pages->setCurrentIndex(0);
}

void TfmDOZEDIVMain::ClearStartupTexts()
{
    Require<QLabel>(this, "lMess")->clear();
    Require<QLabel>(this, "lMessService")->clear();
    for (const char* name : {"lAllWrite", "lAllErase", "lDallas", "lMetakom", "lMetakom1", "lMetakom2", "lCyf",
                             "lCyf1", "lCyf2", "lCyf3", "lTotalKeys"})
        Require<QLabel>(this, name)->setText("0");
    Require<QSpinBox>(this, "lLimit")->setValue(0);
}

void TfmDOZEDIVMain::LoadInfoPage()
{
    // A missing or unreadable file leaves the page empty; nothing is reported.
    auto* info = Require<QTextBrowser>(this, "reInfo");
    LoadRichTextFile(m_programDir + "info.rtf", *info->document());
}

void TfmDOZEDIVMain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    m_guard.Run([this] { FormShow(); });
}

void TfmDOZEDIVMain::FormShow() {}

void TfmDOZEDIVMain::PageControlChange(int index)
{
    Q_UNUSED(index);
}

void TfmDOZEDIVMain::closeEvent(QCloseEvent* event)
{
    event->accept();
}

void TfmDOZEDIVMain::Shutdown()
{
    if (m_shutDown)
        return;
    m_shutDown = true;
    m_guard.Run([this] { FormDestroy(); });
}

void TfmDOZEDIVMain::FormDestroy() {}
