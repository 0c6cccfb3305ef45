#pragma once
// The design of the main window's pages and of the three dialogs: every component
// under its own name, with its caption and items, created parents first (the order in
// which the language files receive their texts). Each builder returns a typed handle
// to the components that have a part in the program, so the window hands widgets to
// its units without looking them up by name; the names are for the language and
// settings files.

#include <QString>

#include <array>

class Lamp;
class QAction;
class QCheckBox;
class QDateEdit;
class QDialog;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMainWindow;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QSplitter;
class QTabWidget;
class QTableView;
class QTextBrowser;
class QToolButton;
class QWidget;
class RadioGroup;
class ReportPreview;
class TpDBImage;

namespace WindowDesign {

struct KeysPage
{
    QWidget* tsKeys;
    QPushButton* bOpenClose; // checkable, the lamp ComLed1 on it
    Lamp* ComLed1;
    QPushButton* bOption;
    Lamp* sh1;
    Lamp* sh2;
    Lamp* sh3;
    Lamp* sh4;
    QLabel* lb1;
    QLabel* lb2;
    QLabel* lb3;
    QLabel* lb4;
    QPushButton* bRead;
    QPushButton* bSave;
    QPushButton* bCreate;
    QPushButton* bDel;
    QCheckBox* cbAutoWrite;
    QCheckBox* cbEraseBeforeWrite;
    QCheckBox* cbInc;
    QCheckBox* cbRnd;
    std::array<QLineEdit*, 8> edits; // Edit1..Edit8
    QFrame* pPast4Bytes;
    QPushButton* bPast4Bytes;
    QPushButton* bShowCRC; // present for its handler, never shown
    QFrame* pMakedKeys;
    QLabel* lMakedKeysCount;
    RadioGroup* rg02;
    RadioGroup* rg04;
    QLabel* lMess;
    QTableView* gr;
    QPushButton* bPrintArch;
    QPushButton* bCreateOrder;
};

// The archive list's pop-up menu.
struct ArchiveMenu
{
    QMenu* pm;
    QAction* ppReadCurrentToBuff;
    QAction* N1;
};

struct OrderPage
{
    QWidget* tsOrder;
    QTableView* grOrders;
    QPushButton* bShowOrder;
    QGroupBox* frPreview;
    ReportPreview* preview; // the pane inside frPreview
};

struct ServicePage
{
    QWidget* tsService;
    QLabel* lPass;
    QLineEdit* ePass;
    QPushButton* bEnterPass;
    QPushButton* bChangeMasterKey;
    QPushButton* bDelMasterKey;
    QPushButton* bChangePass;
    QLabel* lAllWrite;
    QLabel* lAllErase;
    QSpinBox* lLimit;
    QPushButton* bClearWrite;
    QPushButton* bClearErase;
    QPushButton* bEditLimit;
    RadioGroup* rgMetacomType;
    RadioGroup* rgCyfralType;
    RadioGroup* rbLang;
    QLabel* lDallas;
    QLabel* lMetakom;
    QLabel* lMetakom1;
    QLabel* lMetakom2;
    QLabel* lCyf;
    QLabel* lCyf1;
    QLabel* lCyf2;
    QLabel* lCyf3;
    QLabel* lTotalKeys;
    QPushButton* bReloadDeviceCount;
    QPushButton* SpeedButton6;
    QCheckBox* cbDelFromKeys;
    QCheckBox* cbDelFromOrders;
    QTableView* grTariff;
    QPushButton* bCopyBase;
    QPushButton* bDelAllKeys;
    QPushButton* bDelAllOrder;
    QLabel* lLastBackup; // day of the last good daily copy; "нет" while there is none
    QLabel* lMessService;

    // The nine key statistics labels, in the order the page shows them.
    std::array<QLabel*, 9> statistics() const
    {
        return {lDallas, lMetakom, lMetakom1, lMetakom2, lCyf, lCyf1, lCyf2, lCyf3, lTotalKeys};
    }
};

struct NotepadPage
{
    QWidget* tsNotepad;
    QPushButton* bnpAdd;
    QPushButton* bnpSave;
    QPushButton* bnpCancel;
    QPushButton* bnpDel;
    QTableView* grNotepad;
};

struct CyfralPage
{
    QWidget* tsCyf;
    QTableView* DBGridEh1;
    QFrame* DBNavigator1;
    QToolButton* nbInsert;
    QToolButton* nbDelete;
    QToolButton* nbPost;
    QToolButton* nbCancel;
    QSplitter* RxSplitter1;
    TpDBImage* pDBImage1; // bound to PICTURE by the reference's unit
    QPlainTextEdit* DBMemo1;
    QPushButton* SpeedButton1;
    QPushButton* bPrintCyfral;
};

struct TerminalPage
{
    QWidget* tsTerminal;
    QPushButton* SpeedButton3;
    QPlainTextEdit* mmTer;
};

struct InfoPage
{
    QWidget* tsInfo;
    QTextBrowser* reInfo;
};

struct MainWindow
{
    QTabWidget* PageControl;
    KeysPage keys;
    ArchiveMenu menu;
    OrderPage order;
    ServicePage service;
    NotepadPage notepad;
    CyfralPage cyfral;
    TerminalPage terminal;
    InfoPage info;
};

// Builds the page control with its seven pages and the archive's pop-up menu `pm`
// into the main window, in design order.
MainWindow BuildMainWindow(QMainWindow* window);

KeysPage BuildKeysPage(QWidget* page);
ArchiveMenu BuildArchiveMenu(QWidget* window);
OrderPage BuildOrderPage(QWidget* page);
ServicePage BuildServicePage(QWidget* page);
NotepadPage BuildNotepadPage(QWidget* page);
CyfralPage BuildCyfralPage(QWidget* page);
TerminalPage BuildTerminalPage(QWidget* page);
InfoPage BuildInfoPage(QWidget* page);

// A coloured, self-clearing message line (status or service line).
QLabel* BuildMessageLine(QWidget* parent, const QString& name);

// The archive print and statistics print dialogs: two choices, a period, OK.
struct PeriodDialog
{
    QRadioButton* whole; // rbAll or rbToday
    QRadioButton* rbDiap;
    QDateEdit* begin; // dtStart or dtBegin
    QDateEdit* dtEnd;
    QPushButton* SpeedButton1;
};
PeriodDialog BuildPrintSetupDialog(QDialog* dialog);
PeriodDialog BuildStatOfDayDialog(QDialog* dialog);

struct NewPassDialog
{
    QLineEdit* ePass1;
    QLineEdit* ePass2;
    QPushButton* bOK;
    QPushButton* bCancel;
};
NewPassDialog BuildNewPassDialog(QDialog* dialog);

} // namespace WindowDesign
