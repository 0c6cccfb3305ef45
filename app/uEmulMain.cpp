#include "app/uEmulMain.h"

#include "app/BackupStatus.h"
#include "app/FormStorage.h"
#include "app/ShutdownSignals.h"
#include "archive/ArchiveList.h"
#include "archive/ArchiveRowDeletion.h"
#include "archive/KeyArchive.h"
#include "archive/SalesReceipts.h"
#include "archive/TariffList.h"
#include "archive/uPrintSetup.h"
#include "archive/uStatOfDay.h"
#include "db/ArchiveDatabase.h"
#include "db/DatabaseBackup.h"
#include "device/DeviceLink.h"
#include "device/DeviceModes.h"
#include "device/DeviceProtocol.h"
#include "device/ModeDisplay.h"
#include "device/SerialLink.h"
#include "device/TrafficLog.h"
#include "i18n/FormLangRes.h"
#include "i18n/LanguageSwitch.h"
#include "i18n/MenuLangRes.h"
#include "i18n/MsgLangRes.h"
#include "keys/KeyConversions.h"
#include "keys/KeyEditor.h"
#include "notepad/CyfralReference.h"
#include "notepad/Notepad.h"
#include "operations/KeyOperations.h"
#include "report/data/DataSetSource.h"
#include "report/ui/ReportComponent.h"
#include "report/ui/ReportPreview.h"
#include "service/DatabaseMaintenance.h"
#include "service/PasswordChange.h"
#include "service/ServiceAccess.h"
#include "service/ServiceCounters.h"
#include "service/uNewPass.h"
#include "support/Clock.h"
#include "support/OperatorPrompts.h"
#include "support/Timing.h"
#include "support/ui/Lamp.h"
#include "support/ui/MessageLines.h"
#include "support/ui/QtDialogLanguage.h"
#include "support/ui/RadioGroup.h"
#include "support/ui/RichTextReader.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QScreen>
#include <QShortcut>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextBrowser>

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
    // Until the window is created and shown, what the device sends waits in the link:
    // a box of the start-up runs the event loop, and a key read then would reach units
    // that cannot act on it yet.
    m_services.link->HoldInput(true);
    setObjectName("fmDOZEDIVMain");
    setWindowTitle("KRV-B7");
    setFont(QFont("MS Sans Serif", 8));
    resize(DesignWidth, DesignHeight);
    setMaximumWidth(MaxWidth);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    m_ui = WindowDesign::BuildMainWindow(this);
    m_database = std::make_unique<ArchiveDatabase>();
    CreateLanguageComponents();
    CreateFeedbackUnits();
    CreateKeyUnits();
    CreateDeviceUnits();
    CreateArchiveUnits();
    CreateKeyOperations();
    CreateReceiptUnits();
    CreateNotepadUnits();
    CreateServiceUnits();

    ConnectPageControl();
    m_guard.Run([this] { FormCreate(); });
    // The dialogs come after the window's creation, in this order, and stay for the
    // whole run.
    CreatePrintSetupDialog();
    CreateStatOfDayDialog();
}

QString TfmDOZEDIVMain::MessageText(int n) const
{
    return ::MessageText(m_msgLang->MsgList(), n);
}

std::function<QString(int)> TfmDOZEDIVMain::MessageTextSource()
{
    // The catalog in force when the text is wanted: the language may change meanwhile.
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
    m_menuLang->setMenu(m_ui.menu.pm);

    m_msgLang = new TsmlMsgLangRes(this, programDir);
    m_msgLang->setObjectName("smlMsgLangRes");
    m_msgLang->setLangFileName("Russian.ini");
    m_msgLang->setActive(true);

    RadioGroup* rbLang = m_ui.service.rbLang;
    m_languageSwitch = std::make_unique<LanguageSwitch>(*rbLang, *m_formLang, *m_menuLang, *m_msgLang);
    m_qtDialogLanguage = std::make_unique<QtDialogLanguage>();
    m_qtDialogLanguage->Select(rbLang->itemIndex());
    connect(rbLang, &RadioGroup::itemIndexChanged, this, m_guard.Guarded([this] { rbLangClick(); }));
}

void TfmDOZEDIVMain::rbLangClick()
{
    // One path for the operator's click and the restore of the stored choice: the
    // window's texts, Qt's own texts, and what the Service page learned from the
    // device, shown again in the new language even when a file cannot be written.
    const auto showAgain = qScopeGuard([this] {
        m_serviceAccess->ShowAgain();
        m_serviceCounters->ShowAgain();
    });
    m_qtDialogLanguage->Select(m_ui.service.rbLang->itemIndex());
    m_languageSwitch->rbLangClick();
}

void TfmDOZEDIVMain::CreateFeedbackUnits()
{
    const WindowDesign::KeysPage& keys = m_ui.keys;
    m_lines = std::make_unique<MessageLines>(
        MessageLines::Widgets{keys.lMess, m_ui.service.lMessService}, *m_services.timing, *m_services.sound,
        QDir(ProgramFolderOf(m_services.executablePath)).filePath("sound"));
    m_modeDisplay = std::make_unique<ModeDisplay>(
        ModeDisplay::Widgets{keys.sh1,          keys.sh2,         keys.sh3,
                             keys.sh4,          keys.lb1,         keys.lb2,
                             keys.lb3,          keys.lb4,         keys.bRead,
                             keys.bSave,        keys.bCreate,     keys.bDel,
                             keys.bShowCRC,     keys.pPast4Bytes, keys.pMakedKeys,
                             keys.cbInc,        keys.cbRnd,       keys.bPrintArch,
                             keys.bCreateOrder, keys.cbAutoWrite, keys.cbEraseBeforeWrite});
    connect(m_modeDisplay.get(), &ModeDisplay::modeShown, this,
            [this](int mode) { m_lines->SetServiceModeShown(mode == DeviceModes::Service); });
    m_trafficLog = std::make_unique<TrafficLog>(m_ui.terminal.mmTer);
    connect(m_ui.terminal.SpeedButton3, &QPushButton::clicked, this,
            m_guard.Guarded([this] { m_trafficLog->SpeedButton3Click(); }));
}

void TfmDOZEDIVMain::CreateKeyUnits()
{
    const WindowDesign::KeysPage& keys = m_ui.keys;
    m_editor = std::make_unique<KeyEditor>(
        KeyEditor::Widgets{keys.edits, keys.bShowCRC, keys.bPast4Bytes, keys.cbInc, keys.cbRnd},
        KeyEditor::Services{*m_services.prompts, *m_services.clock, *m_lines, m_guard, MessageTextSource()});
    m_conversions = std::make_unique<KeyConversions>(
        *m_editor,
        KeyConversions::Widgets{keys.rg02, keys.rg04, m_ui.service.rgMetacomType, m_ui.service.rgCyfralType},
        m_guard);
    // The editor's boxes and the type groups follow the mode shown; the buttons that
    // act on the editor's code belong to the mode display.
    connect(m_modeDisplay.get(), &ModeDisplay::modeShown, this, [this](int mode) {
        m_conversions->DisableKeyTypeGroups();
        m_editor->SetCreating(mode == DeviceModes::Create);
    });
    connect(m_editor.get(), &KeyEditor::codeActionsEnabled, m_modeDisplay.get(),
            &ModeDisplay::EnableCodeActions);
}

TfmDOZEDIVMain::~TfmDOZEDIVMain()
{
    Shutdown();
}

void TfmDOZEDIVMain::CreateDeviceUnits()
{
    SerialLink& link = *m_services.link;
    const auto messageText = MessageTextSource();
    m_protocol = std::make_unique<DeviceProtocol>(link, *m_services.timing, messageText);
    connect(&link, &SerialLink::rxChar, this,
            m_guard.Guarded([this](int count) { m_protocol->cpRxChar(count); }));
    connect(m_protocol.get(), &DeviceProtocol::activeModeChanged, m_modeDisplay.get(),
            &ModeDisplay::ShowModeControls);
    connect(m_protocol.get(), &DeviceProtocol::statusLineSet, this,
            [this](const QString& text) { m_lines->SetStatusLineText(text); });
    connect(m_protocol.get(), &DeviceProtocol::logLine, m_trafficLog.get(), &TrafficLog::AddLogLine);
    connect(&link, &SerialLink::afterOpen, m_modeDisplay.get(),
            [this] { m_modeDisplay->LinkSwitched(true); });
    connect(&link, &SerialLink::afterClose, m_modeDisplay.get(),
            [this] { m_modeDisplay->LinkSwitched(false); });

    const WindowDesign::KeysPage& keys = m_ui.keys;
    m_deviceLink = std::make_unique<DeviceLink>(
        link, *m_protocol, DeviceLink::Controls{keys.bOpenClose, keys.ComLed1, keys.bOption},
        *m_services.prompts, *m_services.setupPrompt, *m_services.ports, messageText,
        SettingsFileOf(m_services.executablePath));
    connect(keys.bOpenClose, &QPushButton::clicked, this,
            m_guard.Guarded([this] { m_deviceLink->bOpenCloseClick(); }));
    connect(keys.ComLed1, &Lamp::clicked, this, m_guard.Guarded([this] { m_deviceLink->ComLed1Click(); }));
    connect(keys.bOption, &QPushButton::clicked, this,
            m_guard.Guarded([this] { m_deviceLink->bOptionClick(); }));
}

void TfmDOZEDIVMain::CreateArchiveUnits()
{
    const WindowDesign::KeysPage& keys = m_ui.keys;
    const WindowDesign::ArchiveMenu& menu = m_ui.menu;
    m_archiveList = std::make_unique<ArchiveList>(m_database->t(), *keys.gr, *m_services.prompts);
    m_archive = std::make_unique<KeyArchive>(
        KeyArchive::Widgets{keys.gr, menu.pm, menu.ppReadCurrentToBuff, menu.N1, keys.lMakedKeysCount},
        KeyArchive::Services{m_database->t(), *m_editor, *m_conversions, *m_lines, *m_protocol,
                             *m_modeDisplay, *m_services.prompts, *m_services.clock, MessageTextSource()});
    connect(menu.ppReadCurrentToBuff, &QAction::triggered, this,
            m_guard.Guarded([this] { m_archive->ppReadCurrentToBuffClick(); }));
    connect(menu.N1, &QAction::triggered, this, m_guard.Guarded([this] { m_archive->N1Click(); }));
}

void TfmDOZEDIVMain::CreateKeyOperations()
{
    const WindowDesign::KeysPage& keys = m_ui.keys;
    m_keyOperations = std::make_unique<KeyOperations>(
        KeyOperations::Widgets{keys.cbAutoWrite, keys.cbEraseBeforeWrite, keys.cbInc, keys.cbRnd},
        KeyOperations::Services{*m_protocol, *m_services.link, *m_services.timing, *m_lines, *m_modeDisplay,
                                *m_services.prompts, *m_editor, *m_conversions, *m_archive,
                                MessageTextSource()});

    KeyOperations* operations = m_keyOperations.get();
    connect(keys.bRead, &QPushButton::clicked, this,
            m_guard.Guarded([operations] { operations->bReadClick(); }));
    connect(keys.bSave, &QPushButton::clicked, this,
            m_guard.Guarded([operations] { operations->bSaveClick(); }));
    connect(keys.bCreate, &QPushButton::clicked, this,
            m_guard.Guarded([operations] { operations->bCreateClick(); }));
    connect(keys.bDel, &QPushButton::clicked, this,
            m_guard.Guarded([operations] { operations->bDelClick(); }));
    connect(keys.cbEraseBeforeWrite, &QCheckBox::clicked, this,
            m_guard.Guarded([operations] { operations->cbEraseBeforeWriteClick(); }));
}

void TfmDOZEDIVMain::CreatePrintSetupDialog()
{
    auto* dialog = new QDialog(this);
    const WindowDesign::PeriodDialog design = WindowDesign::BuildPrintSetupDialog(dialog);
    m_printSetup = std::make_unique<TfmPrintSetup>(
        TfmPrintSetup::Widgets{dialog, design.whole, design.rbDiap, design.begin, design.dtEnd,
                               design.SpeedButton1},
        TfmPrintSetup::Services{m_database->tr(), *m_services.prompts, *m_services.clock, m_guard,
                                m_programDir});
    connect(m_ui.keys.bPrintArch, &QPushButton::clicked, this,
            m_guard.Guarded([this] { m_printSetup->bPrintArchClick(); }));
}

void TfmDOZEDIVMain::CreateStatOfDayDialog()
{
    auto* dialog = new QDialog(this);
    const WindowDesign::PeriodDialog design = WindowDesign::BuildStatOfDayDialog(dialog);
    const WindowDesign::ServicePage& service = m_ui.service;
    m_statOfDay = std::make_unique<TfmStatOfDay>(
        TfmStatOfDay::Widgets{dialog, design.whole, design.rbDiap, design.begin, design.dtEnd,
                              design.SpeedButton1},
        TfmStatOfDay::Services{m_database->tr(),
                               *m_services.prompts,
                               *m_services.clock,
                               m_guard,
                               m_programDir,
                               {service.lAllWrite, service.lAllErase, service.lLimit}});
    connect(service.SpeedButton6, &QPushButton::clicked, this,
            m_guard.Guarded([this] { m_statOfDay->SpeedButton6Click(); }));
}

void TfmDOZEDIVMain::CreateReceiptUnits()
{
    // The report component and the receipt's data source belong to the window: the
    // Cyfral reference prints through the same component.
    m_fr = std::make_unique<ReportComponent>(*m_services.prompts, *m_services.clock, this);
    m_dbdsOrder = std::make_unique<DataSetSource>(m_database->tOrder(), DataSetSource::Rows::CurrentRow);
    m_fr->SetDataSource("dbdsOrder", m_dbdsOrder.get());

    const WindowDesign::OrderPage& order = m_ui.order;
    m_receipts = std::make_unique<SalesReceipts>(
        SalesReceipts::Widgets{order.grOrders, order.bShowOrder, order.preview},
        SalesReceipts::Services{
            m_database->t(), m_database->tOrder(), m_database->spNextNumber(), m_database->pGetPrice(), *m_fr,
            *m_protocol, *m_services.prompts, *m_services.clock, MessageTextSource(),
            QDir(ProgramFolderOf(m_services.executablePath)).filePath("order_report.frf")});
    connect(m_ui.keys.bCreateOrder, &QPushButton::clicked, this,
            m_guard.Guarded([this] { m_receipts->bCreateOrderClick(); }));
    connect(order.bShowOrder, &QPushButton::clicked, this,
            m_guard.Guarded([this] { m_receipts->bShowOrderClick(); }));
    connect(m_receipts.get(), &SalesReceipts::receiptsPageWanted, this,
            [this] { SelectPage(m_ui.order.tsOrder); });

    m_tariffs =
        std::make_unique<TariffList>(m_database->tTariff(), *m_ui.service.grTariff, *m_services.prompts);
}

void TfmDOZEDIVMain::CreateNotepadUnits()
{
    const WindowDesign::NotepadPage& notepad = m_ui.notepad;
    m_notepad = std::make_unique<Notepad>(Notepad::Widgets{notepad.bnpAdd, notepad.bnpSave, notepad.bnpCancel,
                                                           notepad.bnpDel, notepad.grNotepad},
                                          Notepad::Services{m_database->tNotepad(), *m_services.prompts,
                                                            *m_services.clock, m_guard, MessageTextSource()});
    Notepad* unit = m_notepad.get();
    connect(notepad.bnpAdd, &QPushButton::clicked, this, m_guard.Guarded([unit] { unit->bnpAddClick(); }));
    connect(notepad.bnpSave, &QPushButton::clicked, this, m_guard.Guarded([unit] { unit->bnpSaveClick(); }));
    connect(notepad.bnpCancel, &QPushButton::clicked, this,
            m_guard.Guarded([unit] { unit->bnpCancelClick(); }));
    connect(notepad.bnpDel, &QPushButton::clicked, this, m_guard.Guarded([unit] { unit->bnpDelClick(); }));

    const WindowDesign::CyfralPage& cyfral = m_ui.cyfral;
    m_cyfral = std::make_unique<CyfralReference>(
        CyfralReference::Widgets{cyfral.DBGridEh1, cyfral.nbInsert, cyfral.nbDelete, cyfral.nbPost,
                                 cyfral.nbCancel, cyfral.pDBImage1, cyfral.DBMemo1},
        CyfralReference::Services{m_database->tPicture(), *m_fr, *m_services.prompts, m_guard,
                                  ProgramFolderOf(m_services.executablePath), MessageTextSource()});
    CyfralReference* reference = m_cyfral.get();
    connect(cyfral.SpeedButton1, &QPushButton::clicked, this,
            m_guard.Guarded([reference] { reference->SpeedButton1Click(); }));
    connect(cyfral.bPrintCyfral, &QPushButton::clicked, this,
            m_guard.Guarded([reference] { reference->bPrintCyfralClick(); }));
}

void TfmDOZEDIVMain::CreateServiceUnits()
{
    const WindowDesign::ServicePage& service = m_ui.service;
    SerialLink& link = *m_services.link;
    OperatorPrompts& prompts = *m_services.prompts;
    const auto messageText = MessageTextSource();

    m_serviceAccess = std::make_unique<ServiceAccess>(
        ServiceAccess::Widgets{
            service.lPass, service.ePass, service.bEnterPass, service.bChangeMasterKey, service.bDelMasterKey,
            service.bChangePass, service.bClearWrite, service.bClearErase, service.bEditLimit, service.lLimit,
            service.cbDelFromOrders, service.cbDelFromKeys, service.bDelAllKeys, service.bDelAllOrder},
        ServiceAccess::Services{*m_protocol, link, *m_lines, prompts, m_guard, messageText});
    connect(m_modeDisplay.get(), &ModeDisplay::modeShown, m_serviceAccess.get(), &ServiceAccess::ModeShown);

    // The password dialog is made once and only hidden between uses.
    auto* newPassDialog = new QDialog(this);
    const WindowDesign::NewPassDialog newPass = WindowDesign::BuildNewPassDialog(newPassDialog);
    m_newPass = std::make_unique<TfmNewPass>(
        TfmNewPass::Widgets{newPassDialog, newPass.ePass1, newPass.ePass2, newPass.bOK, newPass.bCancel},
        prompts);
    m_passwordChange = std::make_unique<PasswordChange>(
        PasswordChange::Services{*m_protocol, link, *m_lines, *m_serviceAccess, *m_newPass, messageText});

    m_serviceCounters = std::make_unique<ServiceCounters>(
        ServiceCounters::Widgets{service.lAllWrite, service.lAllErase, service.lLimit, service.bEditLimit,
                                 service.statistics()},
        ServiceCounters::Services{*m_protocol, link, *m_lines, prompts, m_database->tStat(), messageText});

    m_maintenance = std::make_unique<DatabaseMaintenance>(
        DatabaseMaintenance::Widgets{service.cbDelFromKeys, service.cbDelFromOrders},
        DatabaseMaintenance::Services{*m_database, link, prompts, m_guard,
                                      QDir(ProgramFolderOf(m_services.executablePath)).filePath("data"),
                                      messageText});
    m_archiveRowDeletion = std::make_unique<ArchiveRowDeletion>(*m_ui.keys.gr, m_database->t(), prompts);
    connect(m_maintenance.get(), &DatabaseMaintenance::keysDeletableChanged, m_archiveRowDeletion.get(),
            &ArchiveRowDeletion::SetDeletingAllowed);
    connect(m_maintenance.get(), &DatabaseMaintenance::closeRequested, this, &QWidget::close);
    // Service access opens the tariffs for editing; the permissions govern the receipt list.
    connect(m_serviceAccess.get(), &ServiceAccess::serviceUnlockedChanged, m_tariffs.get(),
            &TariffList::SetEditable);
    connect(m_maintenance.get(), &DatabaseMaintenance::ordersDeletableChanged, m_receipts.get(),
            &SalesReceipts::SetDeletingAllowed);
    connect(m_maintenance.get(), &DatabaseMaintenance::ordersCleared, m_receipts.get(),
            &SalesReceipts::tOrderAfterEdit);

    const std::pair<QPushButton*, std::function<void()>> handlers[] = {
        {service.bEnterPass, [this] { m_serviceAccess->bEnterPassClick(); }},
        {service.bChangeMasterKey, [this] { m_serviceAccess->bChangeMasterKeyClick(); }},
        {service.bDelMasterKey, [this] { m_serviceAccess->bDelMasterKeyClick(); }},
        {service.bChangePass, [this] { m_passwordChange->bChangePassClick(); }},
        {service.bReloadDeviceCount, [this] { m_serviceCounters->bReloadDeviceCountClick(); }},
        {service.bClearWrite, [this] { m_serviceCounters->bClearWriteClick(); }},
        {service.bClearErase, [this] { m_serviceCounters->bClearEraseClick(); }},
        {service.bEditLimit, [this] { m_serviceCounters->bEditLimitClick(); }},
        {service.bCopyBase, [this] { m_maintenance->bCopyBaseClick(); }},
        {service.bDelAllKeys, [this] { m_maintenance->bDelAllKeysClick(); }},
        {service.bDelAllOrder, [this] { m_maintenance->bDelAllOrderClick(); }},
    };
    for (const auto& [button, handler] : handlers)
        connect(button, &QPushButton::clicked, this, m_guard.Guarded(handler));
}

void TfmDOZEDIVMain::ConnectPageControl()
{
    // Every change of page the operator makes (a click or the wheel on a tab,
    // Ctrl+Tab, Ctrl+PgDn) runs the page-change handling once; a change the program
    // makes does not.
    QTabWidget* pages = m_ui.PageControl;
    connect(pages, &QTabWidget::currentChanged, this, [this](int index) {
        if (m_pageFromCode || index < 0)
            return;
        m_guard.Run([this, index] { PageControlChange(index); });
    });
    // Ctrl+PgDn and Ctrl+PgUp step through the pages the operator can reach, as they do
    // in the page controls of other programs.
    for (const auto& [key, step] : {std::pair{Qt::Key_PageDown, 1}, std::pair{Qt::Key_PageUp, -1}}) {
        auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | key), pages);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, pages, [pages, step] {
            QTabBar* tabs = pages->tabBar();
            for (int index = tabs->currentIndex() + step; index >= 0 && index < tabs->count();
                 index += step) {
                if (tabs->isTabVisible(index)) {
                    tabs->setCurrentIndex(index);
                    return;
                }
            }
        });
    }
}

void TfmDOZEDIVMain::SelectPage(QWidget* page)
{
    const QScopedValueRollback fromCode(m_pageFromCode, true);
    m_ui.PageControl->setCurrentWidget(page);
}

void TfmDOZEDIVMain::FormCreate()
{
    // The random source was seeded from the clock when it was made (SystemClock).
    ClearStartupTexts();
    setWindowTitle(windowTitle() + " v." + ProgramVersion);

    m_settingsFile = SettingsFileOf(m_services.executablePath);
    m_programDir = QDir::toNativeSeparators(ProgramFolderOf(m_services.executablePath) + QDir::separator());

    LoadInfoPage();
    SelectPage(m_ui.keys.tsKeys);

    if (!m_deviceLink->StartUp()) {
        // Without the device the program has nothing to do: message 15, the port
        // dialog and the stored settings have been offered; creation goes on and the
        // window is never shown.
        m_withdrawn = true;
    }

    const WindowDesign::ServicePage& service = m_ui.service;
    m_storage = std::make_unique<FormStorage>(
        *this,
        StoredComponents{m_ui.keys.cbAutoWrite, m_ui.keys.cbEraseBeforeWrite, service.rgCyfralType,
                         service.rgMetacomType, m_formLang, m_menuLang, m_msgLang, service.rbLang,
                         [this] { rbLangClick(); }},
        m_settingsFile);

    const QString databasePath = QDir(m_programDir).filePath("data/archive.gdb");
    CreateBackup(databasePath);

    // A database that cannot be opened stops creation here: the error is shown and
    // the window comes up with empty lists. The first attach installs the client's own
    // signal handlers, which the shield replaces with the program's again.
    const ShutdownSignals::Shield shield;
    m_database->Open(databasePath);
    m_maintenance->ApplyDeletePermissions();
}

void TfmDOZEDIVMain::CreateBackup(const QString& databasePath)
{
    // The daily copies live in data/backup beside the archive; what a copy cut short
    // left there goes now. The day of the newest copy is shown again after every
    // translation pass, which puts the label's design caption back.
    const QDir data = QFileInfo(databasePath).dir();
    m_backup = std::make_unique<DatabaseBackup>(
        databasePath, data.filePath("backup"), m_settingsFile,
        DatabaseBackup::Services{*m_services.clock, *m_services.backupWrites});
    m_backup->StartUp();
    m_backupStatus =
        std::make_unique<BackupStatus>(BackupStatus::Widgets{m_ui.service.lLastBackup}, *m_backup, *m_lines);
    m_backupStatus->ShowLastBackup();
    connect(m_formLang, &TsmlLangRes::translated, m_backupStatus.get(), &BackupStatus::ShowLastBackup);
}

void TfmDOZEDIVMain::ClearStartupTexts()
{
    m_lines->ClearLines();
    const WindowDesign::ServicePage& service = m_ui.service;
    for (QLabel* label : service.statistics())
        label->setText("0");
    service.lAllWrite->setText("0");
    service.lAllErase->setText("0");
    service.lLimit->setValue(0);
}

void TfmDOZEDIVMain::LoadInfoPage()
{
    // A missing or unreadable file leaves the page empty; nothing is reported.
    LoadRichTextFile(m_programDir + "info.rtf", *m_ui.info.reInfo->document());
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
    // What start-up has to tell goes up once the stored language has been applied,
    // which empties both lines.
    if (!m_deviceLink->StartUpNotice().isEmpty())
        m_lines->ShowStatusNotice(m_deviceLink->StartUpNotice());
    if (m_backupStatus)
        m_backupStatus->ReportLastFailure();
    m_services.link->HoldInput(false);
}

void TfmDOZEDIVMain::FormShow()
{
    m_keyOperations->bReadClick();
}

void TfmDOZEDIVMain::PageControlChange(int index)
{
    const QWidget* page = m_ui.PageControl->widget(index);
    const bool open = m_services.link->Connected();
    // Keys, receipts and Service steer the device before the half-edited data of the
    // other pages is stored; Notepad and Info send the idle command after it.
    if (page == m_ui.keys.tsKeys) {
        if (open)
            m_keyOperations->bReadClick();
    } else if (page == m_ui.order.tsOrder) {
        m_protocol->SendIdle();
    } else if (page == m_ui.service.tsService) {
        m_serviceCounters->bReloadDeviceCountClick();
    }
    // Leaving a page stores what was being typed on it; the deletion permissions take
    // effect as the Service page is left.
    m_maintenance->PageShown(page == m_ui.service.tsService);
    if (page != m_ui.notepad.tsNotepad && m_database->tNotepad().IsEditing())
        m_database->tNotepad().Post();
    if (page == m_ui.notepad.tsNotepad || page == m_ui.info.tsInfo)
        m_protocol->SendIdle();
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
    // From here on nothing the device sends is taken: the port closes in a moment.
    m_services.link->HoldInput(true);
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
    // The day's first end leaves a verified copy of the closed database; it reports
    // nothing here, its outcome is told at the next start.
    if (m_backup) {
        const ShutdownSignals::Shield shield;
        m_backup->AtProgramEnd();
    }
}
