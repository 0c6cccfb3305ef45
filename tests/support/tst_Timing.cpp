// The blocking pause of the real clock: what the window was asked to show before a
// pause is painted before the thread sleeps, and nothing else is processed.
#include "support/Timing.h"

#include <QLabel>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

namespace {

class CountingLabel : public QLabel
{
public:
    using QLabel::QLabel;
    int paints = 0;
    QString paintedText;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        ++paints;
        paintedText = text();
        QLabel::paintEvent(event);
    }
};

} // namespace

class TestTiming : public QObject
{
    Q_OBJECT
private slots:
    void pause_paintsPendingChangesOnlyForLongPauses_data()
    {
        QTest::addColumn<int>("ms");
        QTest::addColumn<bool>("painted");
        QTest::newRow("short pause") << 20 << false;
        QTest::newRow("100 ms") << 100 << true;
        QTest::newRow("longer pause") << 300 << true;
    }

    void pause_paintsPendingChangesOnlyForLongPauses()
    {
        QFETCH(int, ms);
        QFETCH(bool, painted);
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* label = new CountingLabel("-");
        layout->addWidget(label);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_VERIFY(label->paints > 0);

        // A timer due during the pause must not run: the pause processes no events.
        bool timerRan = false;
        QTimer::singleShot(0, &window, [&] { timerRan = true; });
        label->setText("Ключ прочитан!");
        SystemTiming().pause(ms);

        QCOMPARE(label->paintedText == "Ключ прочитан!", painted);
        QVERIFY(!timerRan);
    }
};

QTEST_MAIN(TestTiming)
#include "tst_Timing.moc"
