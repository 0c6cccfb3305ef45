// The device's counters, its limit and the key statistics, on the in-memory link and a
// fresh archive database.

#include "ServiceRig.h"

#include "db/ArchiveDatabase.h"
#include "db/FreshDatabase.h"
#include "service/ServiceCounters.h"

#include <QTest>

namespace {

// Archive rows: the key type and the keys made of each.
using Rows = QList<std::pair<int, int>>;

const char* const LimitBelowWritten = "warning: Лимит не может быть меньше количества сделанных ключей!";

struct CountersRig : ServiceRig
{
    FreshDatabase fresh;
    ArchiveDatabase database;
    ServiceCounters counters{{w.lAllWrite, w.lAllErase, w.lLimit, w.bEditLimit, w.statistics},
                             {protocol, link, feedback, prompts, database.tStat(), messageText}};

    explicit CountersRig(bool open = true)
    {
        if (open)
            database.Open(fresh.Path());
        QObject::connect(w.bEditLimit, &QPushButton::clicked, &counters,
                         guard.Guarded([this] { counters.bEditLimitClick(); }));
    }

    void addRows(const Rows& rows)
    {
        Query& query = database.tQuery();
        for (const auto& [type, made] : rows) {
            query.SetSql(QString("INSERT INTO ARCH (ID, C1, MAKED_KEYS, KEY_TYPE) "
                                 "VALUES (GEN_ID(GEN_ARCH_ID, 1), '01', %1, %2)")
                             .arg(made)
                             .arg(type));
            query.ExecQuery();
        }
        query.GetTransaction().Commit();
    }
    // The nine statistics labels, as "name text".
    QStringList statistics() const
    {
        QStringList shown;
        for (const QLabel* label : w.statistics)
            shown << label->objectName() + ' ' + label->text();
        return shown;
    }
    // The counters frame of written, limit, erased.
    static QByteArray Frame(int written, int limit, int erased)
    {
        QByteArray frame(1, char(0xAA));
        for (const int number : {written, limit, erased}) {
            frame += char(number >> 8);
            frame += char(number & 0xFF);
        }
        return frame + char(0x55);
    }
};

QStringList Statistics(int dallas, int metakom1, int metakom2, int cyf1, int cyf2, int cyf3)
{
    const int metakom = metakom1 + metakom2;
    const int cyf = cyf1 + cyf2 + cyf3;
    return {QString("lDallas %1").arg(dallas),
            QString("lMetakom %1").arg(metakom),
            QString("lMetakom1 %1").arg(metakom1),
            QString("lMetakom2 %1").arg(metakom2),
            QString("lCyf %1").arg(cyf),
            QString("lCyf1 %1").arg(cyf1),
            QString("lCyf2 %1").arg(cyf2),
            QString("lCyf3 %1").arg(cyf3),
            QString("lTotalKeys %1").arg(dallas + metakom + cyf)};
}

} // namespace

class TestServiceCounters : public QObject
{
    Q_OBJECT
private slots:
    void refresh_asksForTheCounters_andPutsTheDeviceIntoServiceMode()
    {
        CountersRig r;
        r.enterServiceMode();
        r.protocol.SetServiceCommand(0x96);
        r.protocol.SetDeviceMode(DeviceModes::Read);
        r.counters.bReloadDeviceCountClick();
        QCOMPARE(r.sent(), QString("C4"));
        QCOMPARE(r.protocol.ServiceCommand(), 0);
        QCOMPARE(r.protocol.DeviceMode(), int(DeviceModes::Service));
    }

    void refresh_withTheLinkClosed_doesNothing()
    {
        CountersRig r;
        r.link.Close();
        r.protocol.SetServiceCommand(0x96);
        r.counters.bReloadDeviceCountClick();
        QCOMPARE(r.link.writes, QList<QByteArray>());
        QCOMPARE(r.protocol.ServiceCommand(), 0x96);
        QCOMPARE(r.protocol.DeviceMode(), 0);
    }

    void countersFrame_showsWrittenLimitAndErased_andIsAcknowledged_data()
    {
        QTest::addColumn<QList<QByteArray>>("pieces");
        QTest::newRow("one piece") << QList<QByteArray>{Hex("AA 01 2C 03 E8 00 05 55")};
        QTest::newRow("two pieces") << QList<QByteArray>{Hex("AA 01 2C"), Hex("03 E8 00 05 55")};
        QTest::newRow("byte by byte") << QList<QByteArray>{Hex("AA"), Hex("01"), Hex("2C"), Hex("03"),
                                                           Hex("E8"), Hex("00"), Hex("05"), Hex("55")};
    }
    void countersFrame_showsWrittenLimitAndErased_andIsAcknowledged()
    {
        QFETCH(QList<QByteArray>, pieces);
        CountersRig r;
        r.enterServiceMode();
        r.counters.bReloadDeviceCountClick();
        r.forget();
        for (const QByteArray& piece : pieces)
            r.device(piece);
        QCOMPARE(r.w.lAllWrite->text(), QString("300"));
        QCOMPARE(r.w.lLimit->value(), 1000);
        QCOMPARE(r.w.lAllErase->text(), QString("5"));
        QCOMPARE(r.counters.DeviceWrittenCount(), 300);
        QCOMPARE(r.sent(), QString("33"));
        QCOMPARE(r.protocol.PendingOperation(), int(DeviceModes::Service));
    }

    void countersFrame_whileAServiceCommandIsPending_isDropped_untilTheNextRefresh()
    {
        CountersRig r;
        r.enterServiceMode();
        r.counters.bClearWriteClick();
        r.forget();
        r.device(CountersRig::Frame(7, 8, 9));
        QCOMPARE(r.w.lAllWrite->text(), QString("300"));
        QCOMPARE(r.sent(), QString());
        r.counters.bReloadDeviceCountClick();
        r.device(CountersRig::Frame(7, 8, 9));
        QCOMPARE(r.w.lAllWrite->text(), QString("7"));
        QCOMPARE(r.sent(), QString("C4 33"));
    }

    void statistics_countKeysMadePerType_overTheWholeArchive_data()
    {
        QTest::addColumn<Rows>("rows");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("empty archive") << Rows{} << Statistics(0, 0, 0, 0, 0, 0);
        QTest::newRow("Metakom rows of 3 and 0 keys, a Cyfral-2 row of 2")
            << Rows{{2, 3}, {2, 0}, {5, 2}} << Statistics(0, 3, 0, 0, 2, 0);
        QTest::newRow("every type") << Rows{{1, 4}, {1, 1}, {2, 2}, {3, 3}, {4, 6}, {5, 7}, {6, 8}}
                                    << Statistics(5, 2, 3, 6, 7, 8);
        QTest::newRow("rows read but never written")
            << Rows{{1, 0}, {3, 0}, {6, 0}} << Statistics(0, 0, 0, 0, 0, 0);
        QTest::newRow("types outside 1 to 6 count nowhere")
            << Rows{{0, 5}, {7, 5}, {3, 1}} << Statistics(0, 0, 1, 0, 0, 0);
    }
    void statistics_countKeysMadePerType_overTheWholeArchive()
    {
        QFETCH(Rows, rows);
        QFETCH(QStringList, shown);
        CountersRig r;
        r.addRows(rows);
        for (QLabel* label : r.w.statistics)
            label->setText("17"); // what an earlier frame showed
        r.enterServiceMode();
        QCOMPARE(r.statistics(), shown);
    }

    void statistics_followTheArchiveAtTheNextFrameOnly()
    {
        CountersRig r;
        r.addRows({{2, 3}, {5, 2}, {5, 1}});
        r.enterServiceMode();
        QCOMPARE(r.statistics(), Statistics(0, 3, 0, 0, 3, 0));
        r.database.tQuery().SetSql("DELETE FROM ARCH WHERE KEY_TYPE = 5");
        r.database.tQuery().ExecQuery();
        r.database.tQuery().GetTransaction().Commit();
        QCOMPARE(r.statistics(), Statistics(0, 3, 0, 0, 3, 0));
        r.counters.bReloadDeviceCountClick();
        r.device(CountersRig::Frame(1, 2, 3));
        QCOMPARE(r.statistics(), Statistics(0, 3, 0, 0, 0, 0));
    }

    // The statistics print leaves a period in the data set; the page counts all time.
    void statistics_ignoreAPeriodLeftInTheQuery()
    {
        CountersRig r;
        r.addRows({{1, 2}, {4, 1}});
        DataSet& stat = r.database.tStat();
        stat.MacroByName("datetime").SetDefault();
        stat.ParamByName("dtBegin").SetDateTime(QDateTime(QDate(2001, 1, 1), QTime()));
        stat.ParamByName("dtEnd").SetDateTime(QDateTime(QDate(2001, 1, 2), QTime()));
        r.enterServiceMode();
        QCOMPARE(r.statistics(), Statistics(2, 0, 0, 1, 0, 0));
    }

    void statisticsThatCannotBeRead_stillShowTheCounters_andAcknowledgeTheFrame()
    {
        CountersRig r(false);
        r.enterServiceMode();
        QCOMPARE(r.w.lAllWrite->text(), QString("300"));
        QCOMPARE(r.counters.DeviceWrittenCount(), 300);
        r.forget();
        r.counters.bReloadDeviceCountClick();
        r.device(CountersRig::Frame(1, 2, 3));
        QCOMPARE(r.sent(), QString("C4 33"));
        QCOMPARE(r.prompts.asked.size(), 1);
        QVERIFY2(r.prompts.asked.first().startsWith("error: The database is not connected."),
                 qPrintable(r.prompts.asked.first()));
    }

    void limit_isSentHighByteFirst_whenNotBelowTheWrittenCount_data()
    {
        QTest::addColumn<int>("written"); // -1: no counters frame yet
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("sent");
        QTest::newRow("equal to the written count") << 300 << 300 << "98 01 2C 55";
        QTest::newRow("above it") << 300 << 1000 << "98 03 E8 55";
        QTest::newRow("the largest") << 300 << 65535 << "98 FF FF 55";
        QTest::newRow("zero with none written") << 0 << 0 << "98 00 00 55";
        QTest::newRow("zero before any frame") << -1 << 0 << "98 00 00 55";
        QTest::newRow("any before any frame") << -1 << 12345 << "98 30 39 55";
    }
    void limit_isSentHighByteFirst_whenNotBelowTheWrittenCount()
    {
        QFETCH(int, written);
        QFETCH(int, limit);
        QFETCH(QString, sent);
        CountersRig r;
        if (written >= 0) {
            r.enterServiceMode();
            r.counters.bReloadDeviceCountClick();
            r.device(CountersRig::Frame(written, 5000, 0));
            r.forget();
        }
        QCOMPARE(r.counters.DeviceWrittenCount(), written);
        r.w.lLimit->setValue(limit);
        r.counters.bEditLimitClick();
        QCOMPARE(r.sent(), sent);
        QCOMPARE(r.protocol.ServiceCommand(), 0x98);
        QCOMPARE(r.prompts.asked, QStringList());
    }

    void limitBelowTheWrittenCount_isRefusedWithMessage131_andNothingIsSent()
    {
        CountersRig r;
        r.enterServiceMode(); // 300 written
        r.w.lLimit->setValue(299);
        r.counters.bEditLimitClick();
        QCOMPARE(r.prompts.asked, QStringList{LimitBelowWritten});
        QCOMPARE(r.sent(), QString());
        QCOMPARE(r.protocol.ServiceCommand(), 0);
    }

    void emptiedLimitBox_isRefused_andNothingIsSent()
    {
        CountersRig r;
        r.logIn();
        r.w.page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&r.w.page));
        r.w.lLimit->setFocus();
        r.w.lLimit->selectAll();
        QTest::keyClick(r.w.lLimit, Qt::Key_Delete);
        QTest::mouseClick(r.w.bEditLimit, Qt::LeftButton);
        QCOMPARE(r.prompts.asked, QStringList{"warning: " + ServiceCounters::EmptyLimitWarning()});
        QCOMPARE(r.sent(), QString());
        QCOMPARE(r.protocol.ServiceCommand(), 0x85);
        QCOMPARE(r.w.lLimit->cleanText(), QString());
        // A number typed into it goes out.
        QTest::keyClicks(r.w.lLimit, "2000");
        QTest::mouseClick(r.w.bEditLimit, Qt::LeftButton);
        QCOMPARE(r.sent(), QString("98 07 D0 55"));
    }

    void limitAcknowledged_showsMessage52()
    {
        CountersRig r;
        r.enterServiceMode();
        r.w.lLimit->setValue(400);
        r.counters.bEditLimitClick();
        r.device("E6");
        QCOMPARE(r.feedback.serviceMessages, QStringList());
        r.protocol.SetServiceCommand(0x98);
        r.device("33");
        QCOMPARE(r.feedback.serviceMessages, QStringList{"Новый лимит установлен!"});
    }

    void clears_areShownOnlyWhenAcknowledged_data()
    {
        QTest::addColumn<bool>("written");
        QTest::newRow("written counter") << true;
        QTest::newRow("erased counter") << false;
    }
    void clears_areShownOnlyWhenAcknowledged()
    {
        QFETCH(bool, written);
        CountersRig r;
        r.enterServiceMode();
        QLabel* label = written ? r.w.lAllWrite : r.w.lAllErase;
        const QString before = label->text();
        written ? r.counters.bClearWriteClick() : r.counters.bClearEraseClick();
        QCOMPARE(r.sent(), QString(written ? "96" : "97"));
        QCOMPARE(r.protocol.ServiceCommand(), written ? 0x96 : 0x97);
        r.device("12");
        QCOMPARE(label->text(), before);
        QCOMPARE(r.feedback.serviceMessages, QStringList());
        r.device("33");
        QCOMPARE(label->text(), QString("0"));
        QCOMPARE(r.feedback.serviceMessages, QStringList{written ? "Счётчик записаных ключей сброшен!"
                                                                 : "Счётчик стёртых ключей сброшен!"});
        // The bound for a new limit changes only with the next frame.
        QCOMPARE(r.counters.DeviceWrittenCount(), 300);
    }

    void actionsWithTheLinkClosed_sendNothing_butSetTheServiceCommand()
    {
        CountersRig r;
        r.enterServiceMode();
        r.link.Close();
        r.counters.bClearWriteClick();
        QCOMPARE(r.protocol.ServiceCommand(), 0x96);
        r.counters.bClearEraseClick();
        QCOMPARE(r.protocol.ServiceCommand(), 0x97);
        r.w.lLimit->setValue(500);
        r.counters.bEditLimitClick();
        QCOMPARE(r.protocol.ServiceCommand(), 0x98);
        QCOMPARE(r.link.writes, QList<QByteArray>());
        QCOMPARE(r.w.lAllWrite->text(), QString("300"));
    }
};

QTEST_MAIN(TestServiceCounters)
#include "tst_service_counters.moc"
