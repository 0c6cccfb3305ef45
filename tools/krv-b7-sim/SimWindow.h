#pragma once
// The simulator's window (--window): the console commands as buttons, the device's
// mode, counters, password, master key and login, and the log. Every button issues the same console command a
// script would type, so the window and standard input drive the device alike.

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;
class Simulator;
class TrafficLog;

class SimWindow : public QWidget
{
    Q_OBJECT
public:
    SimWindow(Simulator& simulator, TrafficLog& log, const QString& slavePath, QWidget* parent = nullptr);

private:
    void run(const QString& command);
    void showState();

    Simulator& simulator_;
    QComboBox* family_ = nullptr;
    QLineEdit* code_ = nullptr;
    QLineEdit* raw_ = nullptr;
    QSpinBox* pieces_ = nullptr;
    QLineEdit* masterCode_ = nullptr;
    QLineEdit* password_ = nullptr;
    QSpinBox* written_ = nullptr;
    QSpinBox* limit_ = nullptr;
    QSpinBox* erased_ = nullptr;
    QLabel* state_ = nullptr;
    QPlainTextEdit* log_ = nullptr;
};
