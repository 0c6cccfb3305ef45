#pragma once
// The device's counters on the Service page: keys written and erased over its life
// and its write limit, as its last counters frame reported them, next to the keys made
// per key type as the whole archive counts them. Asking for the counters (C4) is also
// how the program puts the device into service mode. With service access the operator
// clears either counter and sets a new limit; each is shown as done only when the
// device acknowledges it with 0x33.
//
// The unit owns DeviceWrittenCount (-1 until the first frame), the bound below which
// no limit is sent. The limit box is read as the operator left it: its button takes
// no focus from it, so an emptied box is refused as empty instead of being quietly
// restored to its last number and sent.
//
// Wiring: the main window passes the widgets, the statistics data set tStat and the
// services below, connects bReloadDeviceCount, bClearWrite, bClearErase and
// bEditLimit to the handlers under its guard, and runs bReloadDeviceCountClick
// whenever the Service page is selected. The unit connects itself to the protocol's
// counters frames and service replies. Whether the controls can be pressed is service
// access's decision.

#include <QHash>
#include <QObject>

#include <array>
#include <functional>

class DataSet;
class DeviceProtocol;
class OperatorFeedback;
class OperatorPrompts;
class QLabel;
class QPushButton;
class QSpinBox;
class SerialLink;

class ServiceCounters : public QObject
{
    Q_OBJECT
public:
    struct Widgets
    {
        QLabel* lAllWrite;
        QLabel* lAllErase;
        QSpinBox* lLimit;
        QPushButton* bEditLimit;
        // lDallas, lMetakom, lMetakom1, lMetakom2, lCyf, lCyf1, lCyf2, lCyf3, lTotalKeys.
        std::array<QLabel*, 9> statistics;
    };
    struct Services
    {
        DeviceProtocol& protocol;
        SerialLink& link;
        OperatorFeedback& feedback;
        OperatorPrompts& prompts;
        DataSet& tStat; // keys made per key type, macro "datetime"
        std::function<QString(int)> messageText;
    };

    ServiceCounters(const Widgets& widgets, Services services, QObject* parent = nullptr);

    // "Обновить", and the selection of the Service page: C4 while the link is open,
    // which also puts the device into service mode; nothing while it is closed.
    void bReloadDeviceCountClick();
    // A complete counters frame (8 bytes): the three numbers, then the statistics of
    // the whole archive.
    void ShowDeviceCounters(const QByteArray& frame);
    void bClearWriteClick();
    void bClearEraseClick();
    // Refuses an empty box (nothing sent) and a limit below DeviceWrittenCount
    // (message 131); otherwise sends 98, limit high byte, low byte, 55.
    void bEditLimitClick();
    void ServiceReply(int serviceCommand, const QByteArray& piece);

    int DeviceWrittenCount() const { return m_deviceWrittenCount; }

    // Shows again the figures the device and the archive gave, over the texts a
    // language pass put on the labels.
    void ShowAgain();

    static QString EmptyLimitWarning();

private:
    void ShowKeyStatistics();
    void Show(QLabel* label, const QString& text);
    void SendIfOpen(const QByteArray& command);

    Widgets m_w;
    Services m_s;
    int m_deviceWrittenCount = -1;
    QHash<QLabel*, QString> m_shown; // what each label showed last
};
