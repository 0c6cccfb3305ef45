#pragma once
// TfmDOZEDIVMain, the main window. It builds the window design, creates the units of
// the pages in start-up order, hands each the widgets of its page and connects the
// components to their handlers (each under the handler guard), and runs the start-up,
// first-show, page-change and shutdown steps in their fixed order. It holds no
// business logic of its own.

#include "app/design/WindowDesign.h"
#include "i18n/MessageCatalog.h"
#include "support/HandlerGuard.h"

#include <QMainWindow>
#include <functional>
#include <memory>

class ArchiveDatabase;
class ArchiveList;
class ArchiveRowDeletion;
class BackupStatus;
class DatabaseBackup;
class FileWrites;
class Clock;
class CyfralReference;
class DataSetSource;
class DatabaseMaintenance;
class DeviceLink;
class DeviceProtocol;
class FormStorage;
class KeyArchive;
class KeyConversions;
class KeyEditor;
class KeyOperations;
class LanguageSwitch;
class MessageLines;
class ModeDisplay;
class Notepad;
class OperatorPrompts;
class PasswordChange;
class PortList;
class QtDialogLanguage;
class ReportComponent;
class SalesReceipts;
class SerialLink;
class SerialSetupPrompt;
class ServiceAccess;
class ServiceCounters;
class SoundPlayer;
class TariffList;
class TfmNewPass;
class TfmPrintSetup;
class TfmStatOfDay;
class Timing;
class TrafficLog;
class TsmlFormLangRes;
class TsmlMenuLangRes;
class TsmlMsgLangRes;

// What the window needs from outside; production and tests fill it differently.
struct ProgramServices
{
    QString executablePath; // the settings file and program folder derive from it
    Timing* timing = nullptr;
    Clock* clock = nullptr;
    OperatorPrompts* prompts = nullptr;
    SerialLink* link = nullptr; // the main window's serial port `cp`
    SerialSetupPrompt* setupPrompt = nullptr;
    SoundPlayer* sound = nullptr;
    const PortList* ports = nullptr;    // the serial ports present
    FileWrites* backupWrites = nullptr; // the daily database copy's writes
};

class TfmDOZEDIVMain : public QMainWindow
{
    Q_OBJECT
public:
    static constexpr const char* ProgramVersion = "2.0";

    explicit TfmDOZEDIVMain(const ProgramServices& services, QWidget* parent = nullptr);
    ~TfmDOZEDIVMain() override;

    // Folder of the executable with a trailing separator, and the settings file.
    const QString& ProgramDir() const { return m_programDir; }
    const QString& SettingsFile() const { return m_settingsFile; }

    // True when start-up withdrew the window: it is never shown and the program ends.
    bool withdrawn() const { return m_withdrawn; }

    QString MessageText(int n) const;
    TsmlMsgList& catalog();
    HandlerGuard& guard() { return m_guard; }
    QTabWidget* pages() const { return m_ui.PageControl; }
    const WindowDesign::MainWindow& ui() const { return m_ui; }

    // Selects a page as the program does (not the operator): no page-change handling.
    void SelectPage(QWidget* page);

    // Runs the shutdown order once (also from the destructor when not run yet).
    void Shutdown();

    KeyEditor& editor() { return *m_editor; }
    DeviceProtocol& protocol() { return *m_protocol; }
    ArchiveDatabase& database() { return *m_database; }
    MessageLines& feedback() { return *m_lines; }
    FormStorage* storage() { return m_storage.get(); }
    KeyArchive& archive() { return *m_archive; }
    KeyOperations& keyOperations() { return *m_keyOperations; }
    TfmPrintSetup& printSetup() { return *m_printSetup; }
    TfmStatOfDay& statOfDay() { return *m_statOfDay; }
    ReportComponent& fr() { return *m_fr; }
    SalesReceipts& receipts() { return *m_receipts; }
    TariffList& tariffs() { return *m_tariffs; }
    Notepad& notepad() { return *m_notepad; }
    CyfralReference& cyfral() { return *m_cyfral; }
    ServiceAccess& serviceAccess() { return *m_serviceAccess; }
    ServiceCounters& serviceCounters() { return *m_serviceCounters; }
    DatabaseMaintenance& maintenance() { return *m_maintenance; }
    ArchiveRowDeletion& archiveRowDeletion() { return *m_archiveRowDeletion; }

protected:
    void setVisible(bool visible) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FormCreate();
    void FormShow();
    void PageControlChange(int index);
    void FormDestroy();

    std::function<QString(int)> MessageTextSource();
    void CreateLanguageComponents();
    void rbLangClick();
    void CreateFeedbackUnits();
    void CreateKeyUnits();
    void CreateDeviceUnits();
    void CreateArchiveUnits();
    void CreateKeyOperations();
    void CreatePrintSetupDialog();
    void CreateStatOfDayDialog();
    void CreateBackup(const QString& databasePath);
    void CreateReceiptUnits();
    void CreateNotepadUnits();
    void CreateServiceUnits();
    void ClearStartupTexts();
    void LoadInfoPage();
    void ConnectPageControl();

    ProgramServices m_services;
    HandlerGuard m_guard;
    QString m_programDir;
    QString m_settingsFile;
    WindowDesign::MainWindow m_ui;
    TsmlFormLangRes* m_formLang = nullptr;
    TsmlMenuLangRes* m_menuLang = nullptr;
    TsmlMsgLangRes* m_msgLang = nullptr;
    std::unique_ptr<LanguageSwitch> m_languageSwitch;
    std::unique_ptr<QtDialogLanguage> m_qtDialogLanguage;
    std::unique_ptr<FormStorage> m_storage;
    std::unique_ptr<MessageLines> m_lines;
    std::unique_ptr<ModeDisplay> m_modeDisplay;
    std::unique_ptr<TrafficLog> m_trafficLog;
    std::unique_ptr<KeyEditor> m_editor;
    std::unique_ptr<KeyConversions> m_conversions;
    std::unique_ptr<DeviceProtocol> m_protocol;
    std::unique_ptr<DeviceLink> m_deviceLink;
    std::unique_ptr<ArchiveDatabase> m_database;
    std::unique_ptr<ArchiveList> m_archiveList;
    std::unique_ptr<KeyArchive> m_archive;
    std::unique_ptr<KeyOperations> m_keyOperations;
    std::unique_ptr<TfmPrintSetup> m_printSetup;
    std::unique_ptr<TfmStatOfDay> m_statOfDay;
    std::unique_ptr<DatabaseBackup> m_backup;
    std::unique_ptr<BackupStatus> m_backupStatus;
    std::unique_ptr<ReportComponent> m_fr;
    std::unique_ptr<DataSetSource> m_dbdsOrder;
    std::unique_ptr<SalesReceipts> m_receipts;
    std::unique_ptr<TariffList> m_tariffs;
    std::unique_ptr<Notepad> m_notepad;
    std::unique_ptr<CyfralReference> m_cyfral;
    std::unique_ptr<ServiceAccess> m_serviceAccess;
    std::unique_ptr<TfmNewPass> m_newPass;
    std::unique_ptr<PasswordChange> m_passwordChange;
    std::unique_ptr<ServiceCounters> m_serviceCounters;
    std::unique_ptr<DatabaseMaintenance> m_maintenance;
    std::unique_ptr<ArchiveRowDeletion> m_archiveRowDeletion;
    bool m_pageFromCode = false;
    bool m_withdrawn = false;
    bool m_shown = false;
    bool m_shutDown = false;
};
