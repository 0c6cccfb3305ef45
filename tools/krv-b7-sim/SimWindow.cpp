// The simulator's demonstration window.

#include "tools/krv-b7-sim/SimWindow.h"

#include "tools/krv-b7-sim/Simulator.h"
#include "tools/krv-b7-sim/TrafficLog.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

QPushButton* Button(const QString& text, const QString& name, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    return button;
}

} // namespace

SimWindow::SimWindow(Simulator& simulator, TrafficLog& log, const QString& slavePath, QWidget* parent)
    : QWidget(parent), simulator_(simulator)
{
    setWindowTitle(QStringLiteral("KRV-B7 simulator — %1").arg(slavePath));
    auto* layout = new QVBoxLayout(this);

    state_ = new QLabel(this);
    state_->setObjectName(QStringLiteral("state"));
    layout->addWidget(new QLabel(QStringLiteral("Port: %1").arg(slavePath), this));
    layout->addWidget(state_);

    auto* keyBox = new QGroupBox(QStringLiteral("Key (read mode)"), this);
    auto* keyRow = new QHBoxLayout(keyBox);
    family_ = new QComboBox(keyBox);
    family_->setObjectName(QStringLiteral("family"));
    family_->addItems({QStringLiteral("Dallas"), QStringLiteral("Metakom"), QStringLiteral("Cyfral")});
    code_ = new QLineEdit(QStringLiteral("0000000001B81C01"), keyBox);
    code_->setObjectName(QStringLiteral("code"));
    code_->setPlaceholderText(QStringLiteral("16 hex digits"));
    auto* layKey = Button(QStringLiteral("Lay key"), QStringLiteral("layKey"), keyBox);
    keyRow->addWidget(family_);
    keyRow->addWidget(code_, 1);
    keyRow->addWidget(layKey);
    layout->addWidget(keyBox);
    connect(layKey, &QPushButton::clicked, this, [this] {
        run(QStringLiteral("key %1 %2").arg(family_->currentText().toLower(), code_->text()));
    });

    auto* blankBox = new QGroupBox(QStringLiteral("Blank (write or erase mode)"), this);
    auto* blankRow = new QHBoxLayout(blankBox);
    for (const QString& kind :
         {QStringLiteral("empty"), QStringLiteral("written"), QStringLiteral("nonblank"),
          QStringLiteral("faulty"), QStringLiteral("erased")}) {
        QString caption = kind;
        caption[0] = caption[0].toUpper();
        auto* button = Button(caption, QStringLiteral("blank_") + kind, blankBox);
        blankRow->addWidget(button);
        connect(button, &QPushButton::clicked, this, [this, kind] { run(QStringLiteral("blank ") + kind); });
    }
    layout->addWidget(blankBox);

    auto* masterBox = new QGroupBox(QStringLiteral("Master key (service mode)"), this);
    auto* masterRow = new QHBoxLayout(masterBox);
    for (const QString& which : {QStringLiteral("good"), QStringLiteral("bad")}) {
        auto* button = Button(which == QLatin1String("good") ? QStringLiteral("Good") : QStringLiteral("Bad"),
                              QStringLiteral("master_") + which, masterBox);
        masterRow->addWidget(button);
        connect(button, &QPushButton::clicked, this,
                [this, which] { run(QStringLiteral("master ") + which); });
    }
    layout->addWidget(masterBox);

    auto* sendBox = new QGroupBox(QStringLiteral("Send"), this);
    auto* sendGrid = new QGridLayout(sendBox);
    auto* replay = Button(QStringLiteral("Replay request (11)"), QStringLiteral("replay"), sendBox);
    connect(replay, &QPushButton::clicked, this, [this] { run(QStringLiteral("replay")); });
    raw_ = new QLineEdit(sendBox);
    raw_->setObjectName(QStringLiteral("raw"));
    raw_->setPlaceholderText(QStringLiteral("hex bytes, e.g. 33 49"));
    auto* sendRaw = Button(QStringLiteral("Send bytes"), QStringLiteral("sendRaw"), sendBox);
    connect(sendRaw, &QPushButton::clicked, this, [this] { run(QStringLiteral("raw ") + raw_->text()); });
    pieces_ = new QSpinBox(sendBox);
    pieces_->setObjectName(QStringLiteral("pieces"));
    pieces_->setRange(2, 11);
    pieces_->setValue(2);
    auto* split = Button(QStringLiteral("Split next frame"), QStringLiteral("split"), sendBox);
    connect(split, &QPushButton::clicked, this,
            [this] { run(QStringLiteral("split %1").arg(pieces_->value())); });
    sendGrid->addWidget(replay, 0, 0, 1, 2);
    sendGrid->addWidget(raw_, 1, 0);
    sendGrid->addWidget(sendRaw, 1, 1);
    sendGrid->addWidget(pieces_, 2, 0);
    sendGrid->addWidget(split, 2, 1);
    layout->addWidget(sendBox);

    log_ = new QPlainTextEdit(this);
    log_->setObjectName(QStringLiteral("log"));
    log_->setReadOnly(true);
    log_->setMaximumBlockCount(5000);
    log_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    layout->addWidget(log_, 1);
    connect(&log, &TrafficLog::lineLogged, log_, &QPlainTextEdit::appendPlainText);

    connect(&simulator_, &Simulator::stateChanged, this, &SimWindow::showState);
    showState();
    resize(560, 640);
}

void SimWindow::run(const QString& command)
{
    simulator_.execute(command);
    showState();
}

void SimWindow::showState()
{
    const DeviceModel& device = simulator_.device();
    const DeviceCounters counters = device.counters();
    state_->setText(QStringLiteral("Mode: %1 · written %2 · limit %3 · erased %4")
                        .arg(SimModeName(device.mode()))
                        .arg(counters.written)
                        .arg(counters.limit)
                        .arg(counters.erased));
}
