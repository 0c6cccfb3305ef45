// The Service page end to end: the device simulator on a pseudo-terminal plays the
// device, the main window talks to it over the real serial link, and the operator
// opens the page, logs in, clears a counter, sets a limit, changes the master key and
// the password; every byte on the line is checked, and the device's memory is checked
// by logging in again with what was changed.

#include "LiveWindow.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

namespace {

const char* const NewMasterKey = "0011223344556677";

// The live window with the Service page's steps.
struct ServiceLiveWindow : LiveWindow
{
    void pick(const QString& page)
    {
        mark();
        QTabWidget* pages = window->pages();
        pages->tabBar()->setCurrentIndex(pages->indexOf(find<QWidget>(page)));
    }
    QString label(const QString& name) const { return find<QLabel>(name)->text(); }
    QString serviceLine() const { return label("lMessService"); }
    // Types into a box and presses Enter in it.
    void typeAndEnter(const QString& box, const QString& text)
    {
        mark();
        auto* edit = find<QLineEdit>(box);
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    }
    // The new password typed twice into the password dialog, confirmed with Enter.
    bool changePassword(const QString& password)
    {
        bool shown = false;
        QTimer::singleShot(0, window.get(), [&] {
            QWidget* dialog = nullptr;
            shown = QTest::qWaitFor([&] { return (dialog = QApplication::activeModalWidget()) != nullptr; },
                                    3000);
            if (!shown)
                return;
            QTest::keyClicks(dialog->findChild<QLineEdit*>("ePass1"), password);
            QTest::keyClicks(dialog->findChild<QLineEdit*>("ePass2"), password);
            QTest::keyClick(dialog->findChild<QLineEdit*>("ePass2"), Qt::Key_Return);
        });
        click("bChangePass");
        return shown;
    }
    // The Service page opened again after read mode: the device leaves service mode
    // (and forgets its login) and comes back to it with its counters.
    QString reopenServicePage()
    {
        pick("tsKeys");
        if (sent("AC") != "AC" || heard("33") != "33")
            return "read mode not reached";
        pick("tsService");
        const QString frame = heard("AA 00 00 00 00 00 00 55");
        return sent("C4 33") == "C4 33" ? frame : "counters not acknowledged";
    }
};

} // namespace

class TestServiceE2e : public QObject
{
    Q_OBJECT
private slots:
    void servicePage_logsIn_clearsSetsTheLimit_andChangesMasterKeyAndPassword();
};

void TestServiceE2e::servicePage_logsIn_clearsSetsTheLimit_andChangesMasterKeyAndPassword()
{
    ServiceLiveWindow f;
    QVERIFY(f.start());
    QCOMPARE(f.sim.command("password 1234"), QString("OK"));
    QCOMPARE(f.sim.command("counters 300 1000 5"), QString("OK"));

    // The page asks for the counters and shows them.
    f.pick("tsService");
    const int serviceMark = f.lineMark;
    QCOMPARE(f.heard("AA 01 2C 03 E8 00 05 55"), QString("AA 01 2C 03 E8 00 05 55"));
    QCOMPARE(f.sent("C4 33"), QString("C4 33"));
    QCOMPARE(f.label("lAllWrite"), QString("300"));
    QCOMPARE(f.find<QSpinBox>("lLimit")->value(), 1000);
    QCOMPARE(f.label("lAllErase"), QString("5"));
    QVERIFY(!f.find<QWidget>("bClearWrite")->isEnabled());

    // Login with the password.
    f.typeAndEnter("ePass", "1234");
    QCOMPARE(f.sent("85 12 34 FF FF 55"), QString("85 12 34 FF FF 55"));
    QCOMPARE(f.heard("A8 56"), QString("A8 56"));
    QCOMPARE(f.serviceLine(), QString("Пароль принят!"));
    QVERIFY(f.find<QWidget>("bClearWrite")->isEnabled());

    // The written counter cleared.
    f.click("bClearWrite");
    QCOMPARE(f.sent("96"), QString("96"));
    QCOMPARE(f.heard("33"), QString("33"));
    QCOMPARE(f.label("lAllWrite"), QString("0"));
    QCOMPARE(f.serviceLine(), QString("Счётчик записаных ключей сброшен!"));

    // A new limit: the refresh first, so the bound is the cleared counter.
    f.click("bReloadDeviceCount");
    QCOMPARE(f.heard("AA 00 00 03 E8 00 05 55"), QString("AA 00 00 03 E8 00 05 55"));
    QCOMPARE(f.sent("C4 33"), QString("C4 33"));
    QSpinBox* limit = f.find<QSpinBox>("lLimit");
    limit->setFocus();
    limit->selectAll();
    QTest::keyClicks(limit, "500");
    f.click("bEditLimit");
    QCOMPARE(f.sent("98 01 F4 55"), QString("98 01 F4 55"));
    QCOMPARE(f.heard("33"), QString("33"));
    QCOMPARE(f.serviceLine(), QString("Новый лимит установлен!"));

    // The master key changed: the device waits for the new key, which is laid on it.
    f.click("bChangeMasterKey");
    QCOMPARE(f.sent("99"), QString("99"));
    QCOMPARE(f.heard("33"), QString("33"));
    QCOMPARE(f.find<QPushButton>("bChangeMasterKey")->text(), QString("  Отменить смену МК"));
    QCOMPARE(f.serviceLine(), QString("Приложите новый мастер-ключ!"));
    QCOMPARE(f.device(QString("master ") + NewMasterKey), QString("OK"));
    QCOMPARE(f.heard("44"), QString("44"));
    QCOMPARE(f.sent("33"), QString("33"));
    QCOMPARE(f.find<QPushButton>("bChangeMasterKey")->text(), QString("  Сменить мастер-ключ"));
    QCOMPARE(f.serviceLine(), QString("Новый мастер-ключ принят!"));

    // The password changed through its dialog.
    QVERIFY(f.changePassword("5678"));
    QCOMPARE(f.sent("FA 56 78 FF FF AF"), QString("FA 56 78 FF FF AF"));
    QCOMPARE(f.heard("33"), QString("33"));
    QCOMPARE(f.serviceLine(), QString("Пароль изменён!"));

    // Every byte the program sent since the page was opened, in order.
    QCOMPARE(SentSince(f.sim, serviceMark),
             QString("C4 33 85 12 34 FF FF 55 96 C4 33 98 01 F4 55 99 33 FA 56 78 FF FF AF"));

    // The device keeps what was changed: the old password is refused now, the new
    // master key and the new password are accepted.
    QCOMPARE(f.reopenServicePage(), QString("AA 00 00 01 F4 00 05 55"));
    QVERIFY(!f.find<QWidget>("bClearWrite")->isEnabled());
    f.typeAndEnter("ePass", "1234");
    QCOMPARE(f.heard("E6"), QString("E6"));
    QCOMPARE(f.serviceLine(), QString("Пароль неверный!"));
    QVERIFY(!f.find<QWidget>("bClearWrite")->isEnabled());

    f.click("bReloadDeviceCount"); // after a password attempt only a refresh lets a master key count
    QCOMPARE(f.sent("C4 33"), QString("C4 33"));
    QCOMPARE(f.device(QString("master ") + NewMasterKey), QString("OK"));
    QCOMPARE(f.heard("A9 55"), QString("A9 55"));
    QCOMPARE(f.sent("33"), QString("33"));
    QCOMPARE(f.serviceLine(), QString("Мастер-ключ принят!"));
    QVERIFY(f.find<QWidget>("bClearWrite")->isEnabled());

    QCOMPARE(f.reopenServicePage(), QString("AA 00 00 01 F4 00 05 55"));
    f.typeAndEnter("ePass", "5678");
    QCOMPARE(f.sent("85 56 78 FF FF 55"), QString("85 56 78 FF FF 55"));
    QCOMPARE(f.heard("A8 56"), QString("A8 56"));
    QVERIFY(f.find<QWidget>("bClearWrite")->isEnabled());
    QCOMPARE(f.prompts.asked, QStringList());
}

QTEST_MAIN(TestServiceE2e)
#include "tst_service_e2e.moc"
