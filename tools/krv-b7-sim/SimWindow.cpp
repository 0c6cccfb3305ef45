// The simulator's demonstration window.

#include "tools/krv-b7-sim/SimWindow.h"

#include "tools/krv-b7-sim/Simulator.h"
#include "tools/krv-b7-sim/TrafficLog.h"

#include "keys/KeyCode.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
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
    masterCode_ = new QLineEdit(BytesToHexText(DefaultMasterKey()).remove(QLatin1Char(' ')), masterBox);
    masterCode_->setObjectName(QStringLiteral("masterCode"));
    masterCode_->setPlaceholderText(QStringLiteral("16 hex digits"));
    auto* layCode = Button(QStringLiteral("Lay this key"), QStringLiteral("master_code"), masterBox);
    connect(layCode, &QPushButton::clicked, this,
            [this] { run(QStringLiteral("master ") + masterCode_->text()); });
    masterRow->addWidget(masterCode_, 1);
    masterRow->addWidget(layCode);
    layout->addWidget(masterBox);

    auto* memoryBox = new QGroupBox(QStringLiteral("Device memory"), this);
    auto* memoryGrid = new QGridLayout(memoryBox);
    auto* storeMaster = Button(QStringLiteral("Store the code above as master key"),
                               QStringLiteral("setMasterKey"), memoryBox);
    connect(storeMaster, &QPushButton::clicked, this,
            [this] { run(QStringLiteral("masterkey ") + masterCode_->text()); });
    auto* forgetMaster = Button(QStringLiteral("No master key"), QStringLiteral("noMasterKey"), memoryBox);
    connect(forgetMaster, &QPushButton::clicked, this, [this] { run(QStringLiteral("masterkey none")); });
    password_ = new QLineEdit(memoryBox);
    password_->setObjectName(QStringLiteral("password"));
    password_->setPlaceholderText(QStringLiteral("up to 8 digits, none for empty"));
    password_->setMaxLength(MaxPasswordDigits);
    password_->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), password_));
    auto* setPassword = Button(QStringLiteral("Set password"), QStringLiteral("setPassword"), memoryBox);
    connect(setPassword, &QPushButton::clicked, this,
            [this] { run(QStringLiteral("password ") + password_->text()); });
    const DeviceCounters counters = simulator_.device().counters();
    const auto counterBox = [memoryBox](const QString& name, int value) {
        auto* box = new QSpinBox(memoryBox);
        box->setObjectName(name);
        box->setRange(0, 65535);
        box->setValue(value);
        box->setPrefix(name + QStringLiteral(" "));
        return box;
    };
    written_ = counterBox(QStringLiteral("written"), counters.written);
    limit_ = counterBox(QStringLiteral("limit"), counters.limit);
    erased_ = counterBox(QStringLiteral("erased"), counters.erased);
    auto* setCounters = Button(QStringLiteral("Set counters"), QStringLiteral("setCounters"), memoryBox);
    connect(setCounters, &QPushButton::clicked, this, [this] {
        run(QStringLiteral("counters %1 %2 %3")
                .arg(written_->value())
                .arg(limit_->value())
                .arg(erased_->value()));
    });
    memoryGrid->addWidget(storeMaster, 0, 0, 1, 2);
    memoryGrid->addWidget(forgetMaster, 0, 2, 1, 2);
    memoryGrid->addWidget(password_, 1, 0, 1, 3);
    memoryGrid->addWidget(setPassword, 1, 3);
    memoryGrid->addWidget(written_, 2, 0);
    memoryGrid->addWidget(limit_, 2, 1);
    memoryGrid->addWidget(erased_, 2, 2);
    memoryGrid->addWidget(setCounters, 2, 3);
    layout->addWidget(memoryBox);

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
    resize(560, 760);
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
    const QString password = device.password().isEmpty() ? QStringLiteral("empty") : device.password();
    const QString masterKey =
        device.masterKeyStored() ? BytesToHexText(device.masterKey()) : QStringLiteral("none");
    state_->setText(
        QStringLiteral("Mode: %1 · written %2 · limit %3 · erased %4\n"
                       "Password %5 · master key %6 · %7%8")
            .arg(SimModeName(device.mode()))
            .arg(counters.written)
            .arg(counters.limit)
            .arg(counters.erased)
            .arg(password, masterKey,
                 device.loggedIn() ? QStringLiteral("logged in") : QStringLiteral("not logged in"),
                 device.masterKeyChangePending() ? QStringLiteral(" · master key change waiting")
                                                 : QString()));
}
