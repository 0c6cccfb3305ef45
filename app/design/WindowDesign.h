#pragma once
// The design of the main window's pages and of the three dialogs: every component
// under its own name, with its caption and items, created parents first. The units
// that give the components their behaviour find them by name.

#include <QString>
#include <QWidget>

class QDialog;
class QMainWindow;
class QMenu;
class QTabWidget;

namespace WindowDesign {

// Builds the page control with its seven pages and the archive's pop-up menu `pm`
// into the main window, in design order.
QTabWidget* BuildMainWindow(QMainWindow* window);

void BuildKeysPage(QWidget* page);
QMenu* BuildArchiveMenu(QWidget* window);
void BuildOrderPage(QWidget* page);
void BuildServicePage(QWidget* page);
void BuildNotepadPage(QWidget* page);
void BuildCyfralPage(QWidget* page);
void BuildTerminalPage(QWidget* page);
void BuildInfoPage(QWidget* page);

// A coloured, self-clearing message line (status or service line).
class QLabel* BuildMessageLine(QWidget* parent, const QString& name);

void BuildPrintSetupDialog(QDialog* dialog);
void BuildStatOfDayDialog(QDialog* dialog);
void BuildNewPassDialog(QDialog* dialog);

} // namespace WindowDesign
