// Printing the archive and the statistics of a period as the operator does it: the two
// dialogs of the whole main window on a real database, with the shipped templates in
// the program folder. The reports are read from the pages the preview window was
// given; the clock is a fixed one the tests move.

#include "app/KeysPageFixture.h"
#include "archive/uPrintSetup.h"
#include "archive/uStatOfDay.h"
#include "report/ReportPages.h"
#include "report/ui/ReportComponent.h"
#include "report/ui/ReportPreview.h"
#include "report/ui/ReportPreviewWindow.h"

#include <QDateEdit>
#include <QDialog>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

namespace {

// Left edges (mm) of the columns of the shipped templates' data bands.
constexpr double ArchiveId = 10;
// ArchiveType and ArchiveStamp are offsets from the band's left edge at 10 mm. ColumnTexts is
// given one of these edges to pick out a single column's texts.
constexpr double ArchiveType = 10 + 83;
constexpr double ArchiveStamp = 10 + 121;
// The statistics template's band starts at 20 mm, with the count column 120 mm to the right of it.
constexpr double StatType = 20;
constexpr double StatCount = 20 + 120;

// Every stamp falls in 2026, and the day comes before the month, so At(1, 3, ...) is 1 March.
QDateTime At(int day, int month, const QTime& time)
{
    return QDateTime(QDate(2026, month, day), time);
}

// A preview window a report component opened, as the operator saw it.
struct ShownPreview
{
    // Window title as read when the window opened, before m_whileOpen runs.
    QString caption;
    // Shared ownership keeps the prepared pages readable after the preview window has been
    // rejected.
    std::shared_ptr<const PreparedReport> report;
};

// The text beside a caption on a statistics page (the figure in the next cell).
QString Beside(const QStringList& texts, const QString& caption)
{
    // Only the first exact match counts, so for a caption that appears twice this returns the text
    // after its first occurrence.
    const qsizetype at = texts.indexOf(caption);
    return at >= 0 && at + 1 < texts.size() ? texts.at(at + 1).trimmed() : QStringLiteral("<none>");
}

} // namespace

// Each test gets a new fixture from init and drops it in cleanup, so no database, clock or dialog
// state crosses from one test to the next.
class TestPrintDialogs : public QObject
{
    Q_OBJECT

private:
    // Created in init but not yet started, so a test can place templates or move the clock before
    // calling start.
    std::unique_ptr<KeysPageFixture> m_f;
    // Appended to by the previewWindowOpened handlers. printArchive and printStatistics clear it
    // so they can require exactly one entry.
    QList<ShownPreview> m_previews;
    // Runs inside each caught preview before it is rejected. init resets it to empty so one test's
    // action does not run in the next.
    std::function<void(ReportPreviewWindow&)> m_whileOpen;

    TfmPrintSetup& printSetup() { return m_f->window->printSetup(); }
    TfmStatOfDay& statOfDay() { return m_f->window->statOfDay(); }
    QDialog* dialog(const char* name) { return m_f->find<QDialog>(name); }
    // Finds a named child inside one of the two named dialogs.
    template <typename T> T* in(const char* dialogName, const char* name)
    {
        return Components::Require<T>(dialog(dialogName), name);
    }

    // The shipped templates beside the program, as the installed folder has them.
    void placeTemplates(const QString& folder)
    {
        // KRV_SOURCE_DIR must point at the source tree. QFile::copy does not overwrite, so a
        // second call into the same folder fails, and a failed QVERIFY here returns only from this
        // helper.
        const QDir source(qEnvironmentVariable("KRV_SOURCE_DIR") + "/report/templates");
        for (const QString& name : source.entryList({"*.frf"}, QDir::Files))
            QVERIFY(QFile::copy(source.filePath(name), QDir(folder).filePath(name)));
    }

    // Records every preview window the dialogs open, runs m_whileOpen in it and closes
    // it as the operator would.
    void catchPreviews()
    {
        // Needs the fixture's window to exist, so it comes after start or create. Call it once per
        // test: every call adds another pair of connections, and each preview would then be
        // recorded again.
        for (ReportComponent* fr : {&printSetup().fr(), &statOfDay().fr()}) {
            connect(fr, &ReportComponent::previewWindowOpened, this, [this](QWidget* opened) {
                auto* window = qobject_cast<ReportPreviewWindow*>(opened);
                QVERIFY(window);
                // The title and report are recorded before m_whileOpen runs, so what it does in
                // the window does not change what was caught.
                m_previews << ShownPreview{window->windowTitle(), window->Preview()->Report()};
                // Deferred to the event loop so the visibility check and m_whileOpen run while the
                // window is actually showing. With the window as context, the call is dropped if
                // the window is gone first; reject closes it the way the operator's close would.
                QTimer::singleShot(0, window, [this, window] {
                    QVERIFY(window->isVisible());
                    if (m_whileOpen)
                        m_whileOpen(*window);
                    window->reject();
                });
            });
        }
    }

    // An archive row written as the program writes one.
    int addRow(int keyType, int made, const QDateTime& stamp, const QString& comment = {})
    {
        // Every row gets the same eight code bytes and ORIGINALKEY, so the tests tell rows apart
        // only by type, count, comment and stamp. ID is read after Post, once the database has
        // assigned it.
        DataSet& t = m_f->window->database().t();
        t.Append();
        const QStringList code{"A2", "00", "00", "00", "01", "B8", "1C", "02"};
        for (int i = 0; i < 8; ++i)
            t.FieldByName(QString("C%1").arg(i + 1)).SetString(code[i]);
        t.FieldByName("MAKED_KEYS").SetInteger(made);
        t.FieldByName("KEY_TYPE").SetInteger(keyType);
        t.FieldByName("ENTER_MODE").SetInteger(1);
        t.FieldByName("COMMENT").SetString(comment);
        t.FieldByName("DATETIME").SetDateTime(stamp);
        t.FieldByName("ORIGINALKEY").SetString(code.join(""));
        t.Post();
        return t.FieldByName("ID").AsInteger();
    }

    // Switches the archive dialog to a range and sets both ends. The archive pickers move
    // independently, so the order of the two dates does not matter here.
    void chooseArchiveRange(const QDate& from, const QDate& to)
    {
        in<QRadioButton>("fmPrintSetup", "rbDiap")->setChecked(true);
        in<QDateEdit>("fmPrintSetup", "dtStart")->setDate(from);
        in<QDateEdit>("fmPrintSetup", "dtEnd")->setDate(to);
    }

    // Begin must be set before end, because a new begin date drags the end date with it and the
    // reverse order would lose the chosen end.
    void chooseStatRange(const QDate& from, const QDate& to)
    {
        in<QRadioButton>("fmStatOfDay", "rbDiap")->setChecked(true);
        in<QDateEdit>("fmStatOfDay", "dtBegin")->setDate(from);
        in<QDateEdit>("fmStatOfDay", "dtEnd")->setDate(to);
    }

    // Calls the dialog's OK handler directly rather than showing the dialog. qFatal aborts the run
    // because a QVERIFY here would return only from this helper, and the caller would then read
    // first() of an empty list.
    ShownPreview printArchive()
    {
        m_previews.clear();
        printSetup().SpeedButton1Click();
        if (m_previews.size() != 1)
            qFatal("the archive print showed %d previews", int(m_previews.size()));
        return m_previews.first();
    }

    // Same contract as printArchive, through the statistics dialog's OK handler.
    ShownPreview printStatistics()
    {
        m_previews.clear();
        statOfDay().SpeedButton1Click();
        if (m_previews.size() != 1)
            qFatal("the statistics print showed %d previews", int(m_previews.size()));
        return m_previews.first();
    }

    // Expression text of a statistics variable as the last print left it: string values come back
    // quoted, as in '300', and counts as bare digits.
    QString variable(const char* name) { return statOfDay().fr().Variables().ExpressionOf(name); }

private slots:
    // The fixture is not started here, so each test can still place templates or set the clock
    // before start.
    void init()
    {
        m_f = std::make_unique<KeysPageFixture>();
        m_previews.clear();
        m_whileOpen = nullptr;
    }
    void cleanup() { m_f.reset(); }

    // A one-day range runs from that day's 00:00:00 up to and including the next day's 00:00:00.
    // The rows at 23:59:59 the evening before and at 00:00:01 after midnight stay out, and the
    // four inside print newest stamp first.
    void archiveRange_ofOneDay_holdsThatDayAndTheMidnightAfter()
    {
        placeTemplates(m_f->dir.path());
        m_f->start();
        catchPreviews();
        addRow(1, 1, At(28, 2, QTime(23, 59, 59)));
        const int first = addRow(1, 1, At(1, 3, QTime(0, 0, 0)));
        const int noon = addRow(2, 1, At(1, 3, QTime(12, 0, 0)));
        const int late = addRow(3, 1, At(1, 3, QTime(23, 59, 59)));
        const int midnight = addRow(4, 1, At(2, 3, QTime(0, 0, 0)));
        addRow(5, 1, At(2, 3, QTime(0, 0, 1)));

        chooseArchiveRange(QDate(2026, 3, 1), QDate(2026, 3, 1));
        const ShownPreview shown = printArchive();
        const QStringList ids = ColumnTexts(*shown.report, ArchiveId);
        QCOMPARE(ids, QStringList({QString::number(midnight), QString::number(late), QString::number(noon),
                                   QString::number(first)}));
        // Stamps print as day.month.two-digit-year with seconds.
        QCOMPARE(ColumnTexts(*shown.report, ArchiveStamp),
                 QStringList(
                     {"02.03.26 00:00:00", "01.03.26 23:59:59", "01.03.26 12:00:00", "01.03.26 00:00:00"}));
        QCOMPARE(shown.caption, QStringLiteral("Предварительный просмотр"));
        QVERIFY(m_f->prompts.asked.isEmpty());
        QVERIFY(printSetup().t().IsOpen()); // until the next print closes it
    }

    // The oldest stamp is added last and so has the highest ID, yet prints last: the order follows
    // DATETIME, not ID. Types 2, 1 and 6 print as Метаком-1, Dallas and Cyfral-3, and the footer
    // sums 2 + 0 + 1 = 3 keys made over three rows.
    void wholeArchive_printsNewestStampFirst_notHighestId()
    {
        placeTemplates(m_f->dir.path());
        m_f->start();
        catchPreviews();
        const int older = addRow(1, 2, At(5, 3, QTime(9, 0)), "подъезд 2");
        const int newest = addRow(2, 0, At(7, 3, QTime(9, 0)), "кв. 15, код 1234");
        const int oldest = addRow(6, 1, At(1, 1, QTime(9, 0)));
        chooseArchiveRange(QDate(2026, 3, 6), QDate(2026, 3, 6)); // a choice the whole print ignores
        in<QRadioButton>("fmPrintSetup", "rbAll")->setChecked(true);

        const ShownPreview shown = printArchive();
        QCOMPARE(ColumnTexts(*shown.report, ArchiveId),
                 QStringList({QString::number(newest), QString::number(older), QString::number(oldest)}));
        QCOMPARE(ColumnTexts(*shown.report, ArchiveType), QStringList({"Метаком-1", "Dallas", "Cyfral-3"}));
        const QStringList texts = AllTexts(*shown.report);
        QVERIFY(texts.contains("кв. 15, код 1234"));
        QVERIFY(texts.contains("Всего записей: 3     Сделано ключей: 3"));
        QVERIFY(texts.contains("Напечатано 01.03.2026 10:30")); // the clock of the program
    }

    // A range whose end precedes its start matches no row, and the footer still prints with both
    // totals at zero.
    void archiveRange_endingBeforeItsStart_printsNoRow()
    {
        placeTemplates(m_f->dir.path());
        m_f->start();
        catchPreviews();
        addRow(1, 1, At(1, 3, QTime(12, 0)));
        addRow(1, 1, At(2, 3, QTime(12, 0)));
        chooseArchiveRange(QDate(2026, 3, 2), QDate(2026, 3, 1));
        const ShownPreview shown = printArchive();
        QVERIFY(ColumnTexts(*shown.report, ArchiveId).isEmpty());
        QVERIFY(AllTexts(*shown.report).contains("Всего записей: 0     Сделано ключей: 0"));
    }

    // The save runs inside the preview through m_whileOpen, with the file answer queued just
    // before so that the save dialog takes it.
    void archivePreview_savesCsv_aLinePerRow_withSemicolons_andCyrillicIntact()
    {
        placeTemplates(m_f->dir.path());
        m_f->start();
        catchPreviews();
        addRow(1, 3, At(1, 3, QTime(8, 15, 30)), "Иванов; кв. 7");
        addRow(5, 0, At(1, 3, QTime(9, 0)));
        const QString csv = m_f->path("archive.csv");
        m_whileOpen = [this, csv](ReportPreviewWindow& window) {
            m_f->prompts.fileAnswers << csv;
            window.Preview()->Save();
        };
        printArchive();
        QCOMPARE(m_f->prompts.asked.size(), 1); // the save dialog, nothing else
        QVERIFY(m_f->prompts.asked.first().startsWith("save: "));

        QFile file(csv);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QByteArray bytes = file.readAll();
        // The file starts with the UTF-8 byte order mark. The rest is decoded as UTF-8 and split
        // on CRLF line ends.
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        const QStringList lines = QString::fromUtf8(bytes.mid(3)).split("\r\n", Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 2);
        // Lines follow the newest-first order, so ID 2 comes first. Each line holds the ID, the
        // eight code bytes, keys made, the type name, Auto for enter mode 1, the stamp, the code
        // twice as one string, and the comment. An empty comment leaves the line ending in a
        // semicolon, and one containing a semicolon is wrapped in double quotes.
        QCOMPARE(lines[0], QStringLiteral("2;A2;00;00;00;01;B8;1C;02;0;Cyfral-2;Auto;01.03.26 09:00:00;"
                                          "A200000001B81C02;A200000001B81C02;"));
        QCOMPARE(lines[1], QStringLiteral("1;A2;00;00;00;01;B8;1C;02;3;Dallas;Auto;01.03.26 08:15:30;"
                                          "A200000001B81C02;A200000001B81C02;\"Иванов; кв. 7\""));
    }

    // Of six rows, only the four stamped on 1 and 2 March count. Type 1 gives 0, type 2 gives 3 +
    // 0 = 3 and type 5 gives 2, so lMetakom equals lMetakom1, lCyf equals lCyf2 and lTotalKeys is
    // 5. Types with no row in the period report 0.
    void statistics_ofAPeriod_sumKeysMade_andShowTheDeviceCounters()
    {
        placeTemplates(m_f->dir.path());
        m_f->start();
        catchPreviews();
        addRow(2, 3, At(1, 3, QTime(9, 0)));
        addRow(2, 0, At(1, 3, QTime(10, 0))); // only read: adds nothing
        addRow(5, 2, At(2, 3, QTime(18, 0)));
        addRow(1, 0, At(2, 3, QTime(18, 30)));
        addRow(6, 9, At(3, 3, QTime(0, 0, 1)));     // after the period
        addRow(4, 9, At(28, 2, QTime(23, 59, 59))); // before it
        // The device counters are taken from the service page's widgets as they stand at printing,
        // so setting them here is enough.
        const WindowDesign::ServicePage& service = m_f->window->ui().service;
        service.lAllWrite->setText("300");
        service.lAllErase->setText("5");
        service.lLimit->setValue(1000);

        chooseStatRange(QDate(2026, 3, 1), QDate(2026, 3, 2));
        const ShownPreview shown = printStatistics();
        QCOMPARE(shown.caption, QStringLiteral("Предварительный просмотр - Статистика"));
        // Period joins the two dates with an en dash and comes back quoted, like the counter
        // texts.
        QCOMPARE(variable("Period"), QStringLiteral("'01.03.2026 – 02.03.2026'"));
        QCOMPARE(variable("lAllWrite"), QStringLiteral("'300'"));
        QCOMPARE(variable("lAllErase"), QStringLiteral("'5'"));
        QCOMPARE(variable("lLimit"), QStringLiteral("'1000'"));
        const QList<std::pair<const char*, const char*>> expected{
            {"lDallas", "0"},    {"lMetakom1", "3"}, {"lMetakom", "3"}, {"lCyf2", "2"}, {"lCyf", "2"},
            {"lTotalKeys", "5"}, {"lMetakom2", "0"}, {"lCyf1", "0"},    {"lCyf3", "0"}};
        for (const auto& [name, value] : expected)
            QCOMPARE(variable(name), QString(value));

        const QStringList texts = PageTexts(*shown.report, 0);
        QVERIFY(texts.contains("за 01.03.2026 – 02.03.2026"));
        QCOMPARE(Beside(texts, "Записано ключей за всё время"), QStringLiteral("300"));
        QCOMPARE(Beside(texts, "Стёрто ключей за всё время"), QStringLiteral("5"));
        QCOMPARE(Beside(texts, "Лимит записи"), QStringLiteral("1000"));
        QCOMPARE(Beside(texts, "Метаком"), QStringLiteral("3"));
        QCOMPARE(Beside(texts, "– Cyfral-2"), QStringLiteral("2"));
        QCOMPARE(Beside(texts, "Всего"), QStringLiteral("5"));
        // The band lists only the types that have rows in the period, here in type order 1, 2, 5,
        // and that includes Dallas with 0 keys made.
        QCOMPARE(ColumnTexts(*shown.report, StatType), QStringList({"Dallas", "Метаком-1", "Cyfral-2"}));
        QCOMPARE(ColumnTexts(*shown.report, StatCount), QStringList({"0", "3", "2"}));
        QVERIFY(!statOfDay().tStat().IsOpen()); // closed between prints
    }

    // The detailDefault column is the text put into the template's detail variables; empty means
    // the shipped template as copied.
    void statistics_withOnlyDallas_leaveTheDetailsAsTheTemplateHasThem_data()
    {
        QTest::addColumn<QByteArray>("detailDefault");
        QTest::addColumn<QString>("shownDetail");
        QTest::newRow("shipped template") << QByteArray() << "0";
        QTest::newRow("template saying 'нет'") << QByteArray("'нет'") << "нет";
    }
    // With only Dallas rows, the program sets lDallas, lTotalKeys, lMetakom and lCyf. The five
    // detail variables keep whatever expression the template gives them, here 0 or 'нет'.
    void statistics_withOnlyDallas_leaveTheDetailsAsTheTemplateHasThem()
    {
        QFETCH(QByteArray, detailDefault);
        QFETCH(QString, shownDetail);
        placeTemplates(m_f->dir.path());
        if (!detailDefault.isEmpty()) {
            // A shop's own template with another value for the detail lines.
            QFile file(m_f->path("StatOfDay.frf"));
            QVERIFY(file.open(QIODevice::ReadOnly));
            QByteArray xml = file.readAll();
            file.close();
            // The replacement matches only the exact name="..." value="0" attribute text, and it
            // rewrites each detail variable's default in the copied template alone.
            for (const char* name : {"lMetakom1", "lMetakom2", "lCyf1", "lCyf2", "lCyf3"})
                xml.replace("name=\"" + QByteArray(name) + "\" value=\"0\"",
                            "name=\"" + QByteArray(name) + "\" value=\"" + detailDefault + "\"");
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(xml);
        }
        m_f->start();
        catchPreviews();
        // Both rows are Dallas on 1 March: 4 + 3 = 7.
        addRow(1, 4, At(1, 3, QTime(9, 0)));
        addRow(1, 3, At(1, 3, QTime(11, 0)));

        const ShownPreview shown = printStatistics(); // "За сегодня", 1 March by the clock
        QCOMPARE(variable("lDallas"), QStringLiteral("7"));
        QCOMPARE(variable("lTotalKeys"), QStringLiteral("7"));
        QCOMPARE(variable("lMetakom"), QStringLiteral("0"));
        QCOMPARE(variable("lCyf"), QStringLiteral("0"));
        const QString expression =
            detailDefault.isEmpty() ? QStringLiteral("0") : QString::fromUtf8(detailDefault);
        for (const char* name : {"lMetakom1", "lMetakom2", "lCyf1", "lCyf2", "lCyf3"})
            QCOMPARE(variable(name), expression);
        const QStringList texts = PageTexts(*shown.report, 0);
        QCOMPARE(Beside(texts, "Даллас"), QStringLiteral("7"));
        QCOMPARE(Beside(texts, "– Cyfral-3"), shownDetail);
        QCOMPARE(Beside(texts, "Всего"), QStringLiteral("7"));
    }

    // The clock is set before start because the pickers take their day from it then, 1 March.
    void statisticsForToday_takeTheClockAtPrinting_whileThePickersKeepTheStartDay()
    {
        m_f->clock.setNow(At(1, 3, QTime(23, 59, 50)));
        placeTemplates(m_f->dir.path());
        m_f->start();
        catchPreviews();
        addRow(1, 4, At(1, 3, QTime(12, 0)));
        addRow(1, 2, At(2, 3, QTime(0, 0, 5)));

        // The first print, ten seconds before midnight, counts only the noon row; the 00:00:05 row
        // belongs to the next day.
        QCOMPARE(printStatistics().report->pages.empty(), false);
        QCOMPARE(variable("lDallas"), QStringLiteral("4"));
        m_f->clock.setNow(At(2, 3, QTime(0, 0, 10))); // past midnight
        // The second print goes through an untouched dialog and takes today from the clock again,
        // so only the 2 March row counts. Both dialogs' pickers still show 1 March from start-up.
        printStatistics();
        QCOMPARE(variable("lDallas"), QStringLiteral("2"));
        QCOMPARE(variable("Period"), QStringLiteral("'02.03.2026'"));
        QCOMPARE(in<QDateEdit>("fmStatOfDay", "dtBegin")->date(), QDate(2026, 3, 1));
        QCOMPARE(in<QDateEdit>("fmStatOfDay", "dtEnd")->date(), QDate(2026, 3, 1));
        QCOMPARE(in<QDateEdit>("fmPrintSetup", "dtStart")->date(), QDate(2026, 3, 1));
        QCOMPARE(in<QDateEdit>("fmPrintSetup", "dtEnd")->date(), QDate(2026, 3, 1));
        // The picker's text shows day.month.four-digit-year.
        QCOMPARE(in<QDateEdit>("fmStatOfDay", "dtBegin")->text(), QStringLiteral("01.03.2026"));
    }

    // Begin is set first because setting it moves end. Setting end afterwards to an earlier day
    // leaves the range reversed, and nothing is counted or listed.
    void statisticsRange_endingBeforeItsBegin_countsNothing()
    {
        placeTemplates(m_f->dir.path());
        m_f->start();
        catchPreviews();
        addRow(1, 4, At(1, 3, QTime(12, 0)));
        in<QRadioButton>("fmStatOfDay", "rbDiap")->setChecked(true);
        in<QDateEdit>("fmStatOfDay", "dtBegin")->setDate(QDate(2026, 3, 2));
        in<QDateEdit>("fmStatOfDay", "dtEnd")->setDate(QDate(2026, 2, 28));
        const ShownPreview shown = printStatistics();
        QCOMPARE(variable("lDallas"), QStringLiteral("0"));
        QCOMPARE(variable("lTotalKeys"), QStringLiteral("0"));
        QVERIFY(ColumnTexts(*shown.report, StatType).isEmpty());
    }

    // Setting the begin date copies it to the end date, whether it is set by code or stepped from
    // the keyboard. Setting the end never moves the begin.
    void aNewBeginDate_movesTheEndDate_aNewEndDateLeavesTheBegin()
    {
        m_f->start();
        auto* begin = in<QDateEdit>("fmStatOfDay", "dtBegin");
        auto* end = in<QDateEdit>("fmStatOfDay", "dtEnd");
        begin->setDate(QDate(2026, 2, 20));
        QCOMPARE(end->date(), QDate(2026, 2, 20));
        end->setDate(QDate(2026, 2, 25));
        QCOMPARE(begin->date(), QDate(2026, 2, 20));
        // As typed: the day section stepped with the arrow key.
        begin->setFocus();
        // The widget needs focus and the day section chosen for Key_Up to step the day rather than
        // another section.
        begin->setCurrentSection(QDateTimeEdit::DaySection);
        QTest::keyClick(begin, Qt::Key_Up);
        QCOMPARE(begin->date(), QDate(2026, 2, 21));
        QCOMPARE(end->date(), QDate(2026, 2, 21));
        // The archive dialog's dates are not tied together.
        in<QDateEdit>("fmPrintSetup", "dtStart")->setDate(QDate(2026, 2, 1));
        // The archive end date stays at the start-up day, 1 March, taken from the clock.
        QCOMPARE(in<QDateEdit>("fmPrintSetup", "dtEnd")->date(), QDate(2026, 3, 1));
    }

    // What the operator meets through the window's buttons: the dialog shows modally,
    // OK opens the preview, closing the preview closes the dialog.
    void theWindowsButtons_showTheDialogs_andClosingThePreviewClosesThem_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("dialogName");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("previewCaption");
        QTest::newRow("archive") << "bPrintArch"
                                 << "fmPrintSetup"
                                 << "Настройка печати"
                                 << "Предварительный просмотр";
        QTest::newRow("statistics") << "SpeedButton6"
                                    << "fmStatOfDay"
                                    << "Печать статистики"
                                    << "Предварительный просмотр - Статистика";
    }
    void theWindowsButtons_showTheDialogs_andClosingThePreviewClosesThem()
    {
        QFETCH(QString, button);
        QFETCH(QString, dialogName);
        QFETCH(QString, caption);
        QFETCH(QString, previewCaption);
        placeTemplates(m_f->dir.path());
        m_f->start();
        catchPreviews();
        // Stamped at the fixture's current time so that it falls inside both dialogs' default
        // choices.
        addRow(1, 1, m_f->clock.now());
        QDialog* shownDialog = m_f->find<QDialog>(dialogName);
        bool wasModal = false;
        // The dialog runs its own modal loop inside the button's click, so this timer fires while
        // it is showing. It records whether the dialog is the active modal widget and then presses
        // OK. The click returns only after the preview has closed and the dialog has hidden.
        QTimer::singleShot(0, shownDialog, [&] {
            wasModal = QApplication::activeModalWidget() == shownDialog && shownDialog->isVisible();
            Components::Require<QPushButton>(shownDialog, "SpeedButton1")->click();
        });
        m_f->button(button)->click();
        QVERIFY(wasModal);
        QCOMPARE(shownDialog->windowTitle(), caption);
        QCOMPARE(m_previews.size(), 1);
        QCOMPARE(m_previews.first().caption, previewCaption);
        QVERIFY(!shownDialog->isVisible());
        QCOMPARE(m_f->find<QDialog>(dialogName), shownDialog); // only hidden, never remade
        QVERIFY(m_f->prompts.asked.isEmpty());
    }

    void theCloseBox_leavesWithoutPrinting_andTheChoicesStay()
    {
        placeTemplates(m_f->dir.path());
        m_f->start();
        catchPreviews();
        // The first showing changes the choices and leaves by the close box. Nothing is printed
        // and the archive dataset is never opened.
        QDialog* setup = dialog("fmPrintSetup");
        QTimer::singleShot(0, setup, [&] {
            chooseArchiveRange(QDate(2026, 2, 10), QDate(2026, 2, 12));
            setup->close();
        });
        m_f->button("bPrintArch")->click();
        QVERIFY(m_previews.isEmpty());
        QVERIFY(!printSetup().t().IsOpen());
        QVERIFY(!setup->isVisible());

        bool kept = false;
        // The second showing reads the choices left from the first, then leaves with Escape, which
        // also prints nothing.
        QTimer::singleShot(0, setup, [&] {
            kept = in<QRadioButton>("fmPrintSetup", "rbDiap")->isChecked() &&
                   in<QDateEdit>("fmPrintSetup", "dtStart")->date() == QDate(2026, 2, 10) &&
                   in<QDateEdit>("fmPrintSetup", "dtEnd")->date() == QDate(2026, 2, 12);
            QTest::keyClick(setup, Qt::Key_Escape);
        });
        m_f->button("bPrintArch")->click();
        QVERIFY(kept);
        QVERIFY(m_previews.isEmpty());
        QVERIFY(m_f->prompts.asked.isEmpty());
    }

    void theArchiveDialog_opensCentredOnTheScreen()
    {
        m_f->start();
        QDialog* setup = dialog("fmPrintSetup");
        QPoint centre;
        // Measured while the dialog is showing, then rejected so the click returns. The frame
        // centre must lie within 4 pixels, by Manhattan distance, of the centre of the available
        // screen area.
        QTimer::singleShot(0, setup, [&] {
            centre = setup->frameGeometry().center();
            setup->reject();
        });
        m_f->button("bPrintArch")->click();
        const QPoint screenCentre = setup->screen()->availableGeometry().center();
        QVERIFY2((centre - screenCentre).manhattanLength() <= 4,
                 qPrintable(QString("%1,%2").arg(centre.x()).arg(centre.y())));
    }

    // A template beside the program is read at every print: one that is missing prints
    // nothing and says nothing; one the engine cannot read brings its own box. Either
    // way no preview opens and the dialog closes as after a print.
    void aMissingOrUnreadableTemplate_data()
    {
        // An empty content means no template file at all; otherwise the bytes are written as that
        // dialog's template. asked is the exact list of boxes expected.
        QTest::addColumn<bool>("statistics");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("asked");
        const QStringList none;
        const QStringList box{"error [Ошибка]: Неверный FRF формат"};
        QTest::newRow("archive, missing") << false << QByteArray() << none;
        QTest::newRow("statistics, missing") << true << QByteArray() << none;
        QTest::newRow("archive, unreadable") << false << QByteArray("\x17\x00 TfrReport", 11) << box;
        QTest::newRow("statistics, unreadable") << true << QByteArray("<report><page") << box;
    }
    void aMissingOrUnreadableTemplate()
    {
        QFETCH(bool, statistics);
        QFETCH(QByteArray, content);
        QFETCH(QStringList, asked);
        // placeTemplates is not called in this test, so in the missing rows neither template
        // exists, and in the unreadable rows only the written one does.
        if (!content.isEmpty()) {
            QFile file(m_f->path(statistics ? "StatOfDay.frf" : "keys_report.frf"));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        m_f->start();
        catchPreviews();
        addRow(1, 1, m_f->clock.now());
        QDialog* shownDialog = dialog(statistics ? "fmStatOfDay" : "fmPrintSetup");
        // OK is pressed from inside the dialog's modal loop. After a missing or unreadable
        // template no preview is recorded, and the dialog is hidden as after a print.
        QTimer::singleShot(0, shownDialog,
                           [&] { Components::Require<QPushButton>(shownDialog, "SpeedButton1")->click(); });
        m_f->button(statistics ? "SpeedButton6" : "bPrintArch")->click();
        QVERIFY(m_previews.isEmpty());
        QCOMPARE(m_f->prompts.asked, asked);
        QVERIFY(!shownDialog->isVisible());
    }

    // A database that is not there: the client's text in the standard error box, and
    // the dialog stays open for another try or the close box.
    void aDatabaseError_showsTheClientsText_andTheDialogStaysOpen_data()
    {
        // fileMissing leaves the database out entirely; otherwise the database is added and its
        // connection closed after start-up.
        QTest::addColumn<bool>("statistics");
        QTest::addColumn<bool>("fileMissing");
        QTest::newRow("archive, no database file") << false << true;
        QTest::newRow("statistics, no database file") << true << true;
        QTest::newRow("archive, connection closed") << false << false;
        QTest::newRow("statistics, connection closed") << true << false;
    }
    void aDatabaseError_showsTheClientsText_andTheDialogStaysOpen()
    {
        QFETCH(bool, statistics);
        QFETCH(bool, fileMissing);
        placeTemplates(m_f->dir.path());
        if (!fileMissing)
            m_f->addDatabase();
        // The window is built and shown directly. With no database file, start-up raises its own
        // error box, which is checked next.
        m_f->create().show();
        catchPreviews();
        QString startupError;
        if (fileMissing) {
            QCOMPARE(m_f->prompts.asked.size(), 1); // the start-up's own box
            // Kept so the print's error can be compared with the reason start-up gave.
            startupError = m_f->prompts.asked.first();
            QVERIFY(startupError.startsWith("error: "));
        } else {
            // As the database copy leaves it for the rest of the run.
            m_f->window->database().Close();
        }
        // Cleared so that only the print's box is counted below.
        m_f->prompts.asked.clear();

        QDialog* shownDialog = dialog(statistics ? "fmStatOfDay" : "fmPrintSetup");
        bool openAfterError = false;
        // After OK the dialog must still be visible; the test then closes it itself so that the
        // button's click can return.
        QTimer::singleShot(0, shownDialog, [&] {
            Components::Require<QPushButton>(shownDialog, "SpeedButton1")->click();
            openAfterError = shownDialog->isVisible();
            shownDialog->close();
        });
        m_f->button(statistics ? "SpeedButton6" : "bPrintArch")->click();
        QVERIFY(openAfterError);
        QVERIFY(m_previews.isEmpty());
        QCOMPARE(m_f->prompts.asked.size(), 1);
        const QString shown = m_f->prompts.asked.first();
        // The box must carry more than the bare "error: " prefix. With no file, it must end with
        // the same reason start-up gave, taken without its prefix.
        QVERIFY2(shown.startsWith("error: ") && shown.size() > 10, qPrintable(shown));
        if (fileMissing) // the client's reason, as at start-up
            QVERIFY2(shown.endsWith(startupError.mid(QStringLiteral("error: ").size())), qPrintable(shown));
    }

    // A key the device reads while the dialog is open is recorded, and the print that
    // follows has it; one read while the preview is open leaves the preview as it is.
    void keysReadWhileTheDialogsAreOpen_areRecorded_andPrintedNextTime()
    {
        placeTemplates(m_f->dir.path());
        m_f->start();
        catchPreviews();
        // The two codes differ, so the duplicate test lets both become rows.
        const QByteArray code = QByteArray::fromHex("0001B81C000000A1");
        QDialog* setup = dialog("fmPrintSetup");
        // The first key is laid while the archive dialog is open and the second while its preview
        // is open. Both are recorded, but the preview's pages were prepared before the second key,
        // so only ID 1 appears; the next print has both.
        m_whileOpen = [&](ReportPreviewWindow&) { m_f->layKey(QByteArray::fromHex("00112233445566A2"), 1); };
        QTimer::singleShot(0, setup, [&] {
            m_f->layKey(code, 1);
            Components::Require<QPushButton>(setup, "SpeedButton1")->click();
        });
        m_f->button("bPrintArch")->click();
        QCOMPARE(m_f->rows().size(), 2);
        QCOMPARE(m_previews.size(), 1);
        QCOMPARE(ColumnTexts(*m_previews.first().report, ArchiveId), QStringList({"1"}));

        m_whileOpen = nullptr;
        QTimer::singleShot(0, setup,
                           [&] { Components::Require<QPushButton>(setup, "SpeedButton1")->click(); });
        m_f->button("bPrintArch")->click();
        QCOMPARE(ColumnTexts(*m_previews.last().report, ArchiveId).size(), 2);
    }

    void statisticsPdf_holdsTheFiguresOfThePeriod()
    {
        // pdftotext must be on the PATH. Without it the test fails rather than being skipped.
        const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
        QVERIFY2(!pdftotext.isEmpty(), "pdftotext (poppler-utils) is needed to read the PDF back");
        placeTemplates(m_f->dir.path());
        m_f->start();
        catchPreviews();
        // Types 3 and 4 with 6 and 2 keys made give the detail lines Метаком-2 6 and Cyfral-1 2,
        // and totals of 8.
        addRow(3, 6, At(1, 3, QTime(9, 0)));
        addRow(4, 2, At(1, 3, QTime(9, 30)));
        m_f->window->ui().service.lAllWrite->setText("1520");
        const QString pdf = m_f->path("statistics.pdf");
        m_whileOpen = [this, pdf](ReportPreviewWindow& window) {
            m_f->prompts.fileAnswers << pdf;
            window.Preview()->Save();
        };
        printStatistics();
        QProcess process;
        // -layout keeps each report line on one text line, and "-" sends the text to standard
        // output; the wait allows up to 30 seconds.
        process.start(pdftotext, {"-layout", pdf, "-"});
        QVERIFY(process.waitForFinished(30000));
        const QStringList lines = QString::fromUtf8(process.readAllStandardOutput()).split('\n');
        // Returns the first line whose trimmed text starts with the prefix, with its runs of
        // whitespace collapsed to single spaces, or an empty string when no line does.
        const auto line = [&](const QString& start) {
            for (const QString& l : lines)
                if (l.trimmed().startsWith(start))
                    return l.simplified();
            return QString();
        };
        QCOMPARE(line("Записано ключей за всё время"), QStringLiteral("Записано ключей за всё время 1520"));
        QCOMPARE(line("– неинвертированный"), QStringLiteral("– неинвертированный (Метаком-2) 6"));
        QCOMPARE(line("– Cyfral-1"), QStringLiteral("– Cyfral-1 2"));
        QCOMPARE(line("Всего"), QStringLiteral("Всего 8"));
        QCOMPARE(line("Итого:"), QStringLiteral("Итого: 8"));
    }
};

QTEST_MAIN(TestPrintDialogs)
#include "tst_print_dialogs.moc"
