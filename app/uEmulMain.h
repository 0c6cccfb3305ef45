#pragma once
// TfmDOZEDIVMain, the main window. It builds the window design, creates the units of
// the pages in start-up order, connects the components to their handlers (each under
// the handler guard) and runs the start-up, first-show, page-change and shutdown
// steps in their fixed order. It holds no business logic of its own.

#include "HandlerGuard.h"
#include "i18n/MessageCatalog.h"

#include <QMainWindow>
#include <memory>

class Clock;
class OperatorPrompts;
class QTabWidget;
class QWidget;
class Timing;

// What the window needs from outside; production and tests fill it differently.
struct ProgramServices {
    QString executablePath; // the settings file and program folder derive from it
    Timing* timing = nullptr;
    Clock* clock = nullptr;
    OperatorPrompts* prompts = nullptr;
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

    QString MessageText(int n) const { return ::MessageText(*m_catalog, n); }
    TsmlMsgList& catalog() { return *m_catalog; }
    HandlerGuard& guard() { return m_guard; }
    QTabWidget* pages() const { return m_pages; }

    // Runs the shutdown order once (also from the destructor when not run yet).
    void Shutdown();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FormCreate();
    void FormShow();
    void PageControlChange(int index);
    void FormDestroy();

    void ClearStartupTexts();
    void LoadInfoPage();
    void ConnectHandlers();

    ProgramServices m_services;
    HandlerGuard m_guard;
    QString m_programDir;
    QString m_settingsFile;
    TsmlMsgList* m_catalog = nullptr;
    QTabWidget* m_pages = nullptr;
    bool m_withdrawn = false;
    bool m_shown = false;
    bool m_shutDown = false;
};
