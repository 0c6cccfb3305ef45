#pragma once
// The simulator's help: its log format, its console commands and how the simulated
// device answers each command of the program. Shown by --help and by the console
// command "help".

#include <QString>

QString SimulatorHelp();
