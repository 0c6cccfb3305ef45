#include "app/uEmulMain.h"

#include "app/FormStorage.h"
#include "app/design/WindowDesign.h"
#include "archive/ArchiveList.h"
#include "archive/KeyArchive.h"
#include "db/ArchiveDatabase.h"
#include "device/DeviceLink.h"
#include "device/DeviceProtocol.h"
#include "device/OperatorFeedback.h"
#include "device/SerialLink.h"
#include "i18n/FormLangRes.h"
#include "i18n/LanguageSwitch.h"
#include "i18n/MenuLangRes.h"
#include "i18n/MsgLangRes.h"
#include "keys/KeyConversions.h"
#include "keys/KeyEditor.h"
#include "operations/KeyOperations.h"
#include "support/Clock.h"
#include "support/OperatorPrompts.h"
#include "support/Timing.h"
#include "support/ui/Components.h"
#include "support/ui/Lamp.h"
#include "support/ui/RadioGroup.h"
#include "support/ui/RichTextReader.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTextBrowser>

using Components::Require;

namespace {
constexpr int DesignWidth = 744;
constexpr int DesignHeight = 610;
constexpr int MaxWidth = 749;

// The program's files live beside the executable: its folder, and the settings file
// named after it with the extension ".ini".
QString ProgramFolderOf(const QString& executablePath)
{
    return QFileInfo(executablePath).absolutePath();
}

QString SettingsFileOf(const QString& executablePath)
{
    const QFileInfo exe(executablePath);
    return exe.absoluteDir().filePath(exe.completeBaseName() + ".ini");
}
} // namespace

TfmDOZEDIVMain::TfmDOZEDIVMain(const ProgramServices& services, QWidget* parent)
    : QMainWindow(parent), m_services(services), m_guard(*services.prompts, MessageTextSource())
{
    setObjectName("fmDOZEDIVMain");
    setWindowTitle("KRV-B7");
    setFont(QFont("MS Sans Serif", 8));
    resize(DesignWidth, DesignHeight);
    setMaximumWidth(MaxWidth);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    m_pages = WindowDesign::BuildMainWindow(this);
    m_database = std::make_unique<ArchiveDatabase>();
    CreateLanguageComponents();
    CreateKeyUnits();
    CreateDeviceUnits();
    CreateArchiveUnits();
    CreateKeyOperations();

    ConnectHandlers();
    m_guard.Run([this] { FormCreate(); });
}

QString TfmDOZEDIVMain::MessageText(int n) const
{
    return ::MessageText(m_msgLang->MsgList(), n);
}

std::function<QString(int)> TfmDOZEDIVMain::MessageTextSource()
{
    return [this](int n) { return MessageText(n); };
}

TsmlMsgList& TfmDOZEDIVMain::catalog()
{
    return m_msgLang->MsgList();
}

void TfmDOZEDIVMain::CreateLanguageComponents()
{
    // The language components translate the window from "Russian.ini" while it is
    // built, as each takes its design settings. A file that lacks entries and cannot
    // be written throws from here: the program cannot start.
    const QString programDir = ProgramFolderOf(m_services.executablePath);
    m_formLang = new TsmlFormLangRes(this, programDir);
    m_formLang->setObjectName("smlFormLangRes");
    m_formLang->setLangFileName("Russian.ini");
    m_formLang->setActive(true);
    m_formLang->setIncludeListViewItems(true);
    m_formLang->setIncludeTreeViewItems(true);

    m_menuLang = new TsmlMenuLangRes(this, programDir);
    m_menuLang->setObjectName("smlMenuLangRes");
    m_menuLang->setLangFileName("Russian.ini");
    m_menuLang->setActive(true);
    m_menuLang->setMenu(Require<QMenu>(this, "pm"));

    m_msgLang = new TsmlMsgLangRes(this, programDir);
    m_msgLang->setObjectName("smlMsgLangRes");
    m_msgLang->setLangFileName("Russian.ini");
    m_msgLang->setActive(true);

    auto* rbLang = Require<RadioGroup>(this, "rbLang");
    m_languageSwitch = std::make_unique<LanguageSwitch>(*rbLang, *m_formLang, *m_menuLang, *m_msgLang);
    connect(rbLang, &RadioGroup::itemIndexChanged, this,
            m_guard.Guarded([this] { m_languageSwitch->rbLangClick(); }));
}

void TfmDOZEDIVMain::CreateKeyUnits()
{
    KeyEditor::Widgets widgets{};
    for (int n = 1; n <= 8; ++n)
        widgets.edits[n - 1] = Require<QLineEdit>(this, QString("Edit%1").arg(n));
    widgets.bSave = Require<QAbstractButton>(this, "bSave");
    widgets.bShowCRC = Require<QAbstractButton>(this, "bShowCRC");
    widgets.bPast4Bytes = Require<QAbstractButton>(this, "bPast4Bytes");
    widgets.cbInc = Require<QCheckBox>(this, "cbInc");
    widgets.cbRnd = Require<QCheckBox>(this, "cbRnd");
    m_editor = std::make_unique<KeyEditor>(
        widgets, KeyEditor::Services{*m_services.prompts, *m_services.clock, MessageTextSource(),
                                     [this](const QString& text) { m_feedback->ShowStatusMessage(text); },
                                     [this] { m_keyOperations->bSaveClick(); }});
    m_conversions = std::make_unique<KeyConversions>(
        *m_editor,
        KeyConversions::Widgets{Require<RadioGroup>(this, "rg02"), Require<RadioGroup>(this, "rg04"),
                                Require<RadioGroup>(this, "rgMetacomType"),
                                Require<RadioGroup>(this, "rgCyfralType")});
}

TfmDOZEDIVMain::~TfmDOZEDIVMain()
{
    Shutdown();
    m_protocol->setReactions(nullptr);
}

void TfmDOZEDIVMain::CreateArchiveUnits()
{
    auto* gr = Require<QTableView>(this, "gr");
    m_archiveList = std::make_unique<ArchiveList>(m_database->t(), *gr, *m_services.prompts);
    KeyArchive::Widgets widgets{gr,
                                Require<QMenu>(this, "pm"),
                                Require<QAction>(this, "ppReadCurrentToBuff"),
                                Require<QAction>(this, "N1"),
                                Require<QWidget>(this, "pMakedKeys"),
                                Require<QLabel>(this, "lMakedKeysCount"),
                                Require<QPushButton>(this, "bSave")};
    m_archive = std::make_unique<KeyArchive>(
        widgets, KeyArchive::Services{m_database->t(), *m_editor, *m_conversions, *m_feedback,
                                      *m_services.prompts, *m_services.clock, MessageTextSource(),
                                      [this] { return m_protocol->PendingOperation(); }});
    connect(widgets.ppReadCurrentToBuff, &QAction::triggered, this,
            m_guard.Guarded([this] { m_archive->ppReadCurrentToBuffClick(); }));
    connect(widgets.N1, &QAction::triggered, this, m_guard.Guarded([this] { m_archive->N1Click(); }));
}

void TfmDOZEDIVMain::CreateKeyOperations()
{
    KeyOperations::Widgets widgets{Require<QPushButton>(this, "bSave"),
                                   Require<QCheckBox>(this, "cbAutoWrite"),
                                   Require<QCheckBox>(this, "cbEraseBeforeWrite"),
                                   Require<QCheckBox>(this, "cbInc"), Require<QCheckBox>(this, "cbRnd")};
    m_keyOperations = std::make_unique<KeyOperations>(
        widgets, KeyOperations::Services{*m_protocol, *m_services.link, *m_services.timing, *m_feedback,
                                         *m_services.prompts, *m_editor, *m_conversions, *m_archive,
                                         MessageTextSource()});
    m_protocol->setReactions(m_keyOperations.get());

    KeyOperations* operations = m_keyOperations.get();
    connect(Require<QPushButton>(this, "bRead"), &QPushButton::clicked, this,
            m_guard.Guarded([operations] { operations->bReadClick(); }));
    connect(widgets.bSave, &QAbstractButton::clicked, this,
            m_guard.Guarded([operations] { operations->bSaveClick(); }));
    connect(Require<QPushButton>(this, "bCreate"), &QPushButton::clicked, this,
            m_guard.Guarded([operations] { operations->bCreateClick(); }));
    connect(Require<QPushButton>(this, "bDel"), &QPushButton::clicked, this,
            m_guard.Guarded([operations] { operations->bDelClick(); }));
    connect(widgets.cbEraseBeforeWrite, &QCheckBox::clicked, this,
            m_guard.Guarded([operations] { operations->cbEraseBeforeWriteClick(); }));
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

void TfmDOZEDIVMain::CreateDeviceUnits()
{
    OperatorFeedback::Controls feedback{
        Require<Lamp>(this, "sh1"),
        Require<Lamp>(this, "sh2"),
        Require<Lamp>(this, "sh3"),
        Require<Lamp>(this, "sh4"),
        Require<QLabel>(this, "lb1"),
        Require<QLabel>(this, "lb2"),
        Require<QLabel>(this, "lb3"),
        Require<QLabel>(this, "lb4"),
        Require<QPushButton>(this, "bRead"),
        Require<QPushButton>(this, "bSave"),
        Require<QPushButton>(this, "bDel"),
        Require<QPushButton>(this, "bCreate"),
        Require<QWidget>(this, "bShowCRC"),
        Require<QWidget>(this, "rg02"),
        Require<QWidget>(this, "rg04"),
        Require<QWidget>(this, "pPast4Bytes"),
        Require<QWidget>(this, "pMakedKeys"),
        Require<QCheckBox>(this, "cbInc"),
        Require<QCheckBox>(this, "cbRnd"),
        Require<QWidget>(this, "bPrintArch"),
        Require<QWidget>(this, "bCreateOrder"),
        Require<QCheckBox>(this, "cbAutoWrite"),
        Require<QCheckBox>(this, "cbEraseBeforeWrite"),
        Require<QLabel>(this, "lMess"),
        Require<QLabel>(this, "lMessService"),
        Require<QPlainTextEdit>(this, "mmTer"),
    };
    OperatorFeedback::Hooks hooks{
        [this](bool readOnly) { m_editor->SetCodeBoxesEditable(!readOnly); },
        {}, // service access comes with the Service page's units
        [this](int keyType) { m_editor->SetCurrentKeyType(keyType); },
    };
    m_feedback = std::make_unique<OperatorFeedback>(
        feedback, hooks, *m_services.timing, *m_services.sound,
        QDir(ProgramFolderOf(m_services.executablePath)).filePath("sound"));
    connect(Require<QPushButton>(this, "SpeedButton3"), &QPushButton::clicked, this,
            m_guard.Guarded([this] { m_feedback->SpeedButton3Click(); }));

    const auto messageText = MessageTextSource();
    m_protocol =
        std::make_unique<DeviceProtocol>(*m_services.link, *m_services.timing, *m_feedback, messageText);

    DeviceLink::Controls link{Require<QPushButton>(this, "bOpenClose"), Require<Lamp>(this, "ComLed1"),
                              Require<QPushButton>(this, "bOption"),    Require<QPushButton>(this, "bRead"),
                              Require<QPushButton>(this, "bSave"),      Require<QPushButton>(this, "bDel"),
                              Require<QPushButton>(this, "bCreate")};
    m_deviceLink = std::make_unique<DeviceLink>(*m_services.link, *m_protocol, link, *m_services.prompts,
                                                *m_services.setupPrompt, messageText,
                                                SettingsFileOf(m_services.executablePath));
    connect(link.bOpenClose, &QPushButton::clicked, this,
            m_guard.Guarded([this] { m_deviceLink->bOpenCloseClick(); }));
    connect(link.ComLed1, &Lamp::clicked, this, m_guard.Guarded([this] { m_deviceLink->ComLed1Click(); }));
    connect(link.bOption, &QPushButton::clicked, this,
            m_guard.Guarded([this] { m_deviceLink->bOptionClick(); }));
}

void TfmDOZEDIVMain::FormCreate()
{
    // The random source was seeded from the clock when it was made (SystemClock).
    ClearStartupTexts();
    setWindowTitle(windowTitle() + " v." + ProgramVersion);

    m_settingsFile = SettingsFileOf(m_services.executablePath);
    m_programDir = QDir::toNativeSeparators(ProgramFolderOf(m_services.executablePath) + QDir::separator());

    LoadInfoPage();
    m_pages->setCurrentIndex(0);

    if (!m_deviceLink->StartUp()) {
        // Without the device the program has nothing to do: message 15, the port
        // dialog and the stored settings have been offered; creation goes on and the
        // window is never shown.
        m_withdrawn = true;
    }

    m_storage = std::make_unique<FormStorage>(
        *this,
        StoredComponents{Require<QCheckBox>(this, "cbAutoWrite"),
                         Require<QCheckBox>(this, "cbEraseBeforeWrite"),
                         Require<RadioGroup>(this, "rgCyfralType"),
                         Require<RadioGroup>(this, "rgMetacomType"), m_formLang, m_menuLang, m_msgLang,
                         Require<RadioGroup>(this, "rbLang"), [this] { m_languageSwitch->rbLangClick(); }},
        m_settingsFile);

    // A database that cannot be opened stops creation here: the error is shown and
    // the window comes up with empty lists.
    m_database->Open(QDir(m_programDir).filePath("data/archive.gdb"));
}

void TfmDOZEDIVMain::ClearStartupTexts()
{
    Require<QLabel>(this, "lMess")->clear();
    Require<QLabel>(this, "lMessService")->clear();
    for (const char* name : {"lAllWrite", "lAllErase", "lDallas", "lMetakom", "lMetakom1", "lMetakom2",
                             "lCyf", "lCyf1", "lCyf2", "lCyf3", "lTotalKeys"})
        Require<QLabel>(this, name)->setText("0");
    Require<QSpinBox>(this, "lLimit")->setValue(0);
}

void TfmDOZEDIVMain::LoadInfoPage()
{
    // A missing or unreadable file leaves the page empty; nothing is reported.
    auto* info = Require<QTextBrowser>(this, "reInfo");
    LoadRichTextFile(m_programDir + "info.rtf", *info->document());
}

void TfmDOZEDIVMain::setVisible(bool visible)
{
    // The operator settings come back before the window first appears, so its
    // placement and texts are in place when it is drawn.
    if (visible && !m_shown && m_storage && !m_storage->restored())
        m_storage->Restore();
    QMainWindow::setVisible(visible);
}

void TfmDOZEDIVMain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    m_guard.Run([this] { FormShow(); });
}

void TfmDOZEDIVMain::FormShow()
{
    m_keyOperations->bReadClick();
}

void TfmDOZEDIVMain::PageControlChange(int index)
{
    static const QHash<QString, DevicePage> pagesByName{
        {"tsKeys", DevicePage::Keys},       {"tsOrder", DevicePage::Order},
        {"tsService", DevicePage::Service}, {"tsNotepad", DevicePage::Notepad},
        {"tsCyf", DevicePage::Cyfral},      {"tsTerminal", DevicePage::Terminal},
        {"tsInfo", DevicePage::Info},
    };
    const QString name = m_pages->widget(index)->objectName();
    const DevicePage page = pagesByName.value(name, DevicePage::Cyfral);
    // Keys, receipts and Service steer the device before the half-edited data of the
    // other pages is stored; Notepad and Info send the idle command after it.
    if (page == DevicePage::Keys || page == DevicePage::Order || page == DevicePage::Service)
        m_protocol->PageSwitchCommand(page);
    // Leaving a page stores what was being typed on it.
    if (page != DevicePage::Service && m_database->tSetup().IsEditing())
        m_database->tSetup().Post();
    if (page != DevicePage::Notepad && m_database->tNotepad().IsEditing())
        m_database->tNotepad().Post();
    if (page == DevicePage::Notepad || page == DevicePage::Info)
        m_protocol->PageSwitchCommand(page);
}

void TfmDOZEDIVMain::closeEvent(QCloseEvent* event)
{
    event->accept();
    m_guard.Run([this] {
        if (m_storage)
            m_storage->SaveOnClose();
    });
}

void TfmDOZEDIVMain::Shutdown()
{
    if (m_shutDown)
        return;
    m_shutDown = true;
    m_guard.Run([this] {
        if (m_storage)
            m_storage->SaveOnDestroy();
    });
    m_guard.Run([this] { FormDestroy(); });
}

void TfmDOZEDIVMain::FormDestroy()
{
    // The link's settings are stored even when the idle byte cannot be sent; the
    // database is closed whatever happened before.
    m_guard.Run([this] { m_deviceLink->ShutDown(); });
    m_database->Close();
}
