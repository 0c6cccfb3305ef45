// A receipt end to end: the device simulator on a pseudo-terminal plays the device and
// the operator's hands on it; the main window, built as the program builds it on the
// real serial link, reads a key, writes it onto two blanks and makes a receipt from the
// archive entry with the installed receipt template. The receipt is saved as a PDF
// from the preview pane, the program ends, and the database file it leaves behind and
// the PDF's text are checked.

#include "LiveWindow.h"
#include "app/design/WindowDesign.h"
#include "report/ui/ReportPreview.h"

#include <QAction>
#include <QStandardPaths>
#include <QTabWidget>

namespace {

// Every receipt in a closed database file, oldest first: number, date, description,
// type, price, count, total, key code.
QStringList Receipts(const QString& path)
{
    Database db;
    db.SetPath(path);
    db.Open();
    Transaction tr(db);
    DataSetConfig config;
    config.selectSql = "SELECT NUMBER, ORDERDATE, DESCRIPT, KEY_TYPE, PRICE, WARECOUNT, TOTAL, KEYCODE FROM "
                       "WARE_ORDER ORDER BY ID";
    DataSet rows(tr, nullptr, config);
    rows.Open();
    QStringList result;
    for (rows.First(); !rows.Eof(); rows.Next()) {
        QStringList fields;
        for (int i = 0; i < rows.FieldCount(); ++i)
            fields << (i == 1 ? rows.FieldAt(i).AsDateTime().toString("dd.MM.yy hh:mm:ss")
                              : rows.FieldAt(i).AsString());
        result << fields.join(" | ");
    }
    return result;
}

// The text of a PDF file as pdftotext reads it, or why it could not be read.
QString PdfText(const QString& path)
{
    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    if (pdftotext.isEmpty())
        return "pdftotext (poppler-utils) is needed to read the PDF back";
    QProcess process;
    process.start(pdftotext, {"-layout", path, "-"});
    if (!process.waitForFinished(20000) || process.exitCode() != 0)
        return "pdftotext failed: " + QString::fromUtf8(process.readAllStandardError());
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

class TestReceiptsE2e : public QObject
{
    Q_OBJECT
private slots:
    void aKeyReadAndWrittenTwice_isSoldOnAReceipt_storedAndSavedAsPdf()
    {
        const QByteArray key = WithCheckByte(HexTextToBytes("00 00 00 00 01 B8 1C 01"));
        const QString writeCommand = "AA " + BytesToHexText(key) + " 55";

        LiveWindow f;
        QVERIFY(f.start());
        QVERIFY(QFile::copy(KRV_STAGE_DIR "/order_report.frf", f.path("order_report.frf")));

        QCOMPARE(f.device("key dallas " + CompactHexText(key)), QString("OK"));
        QCOMPARE(f.sent("33"), QString("33"));
        QCOMPARE(f.status(), QString("Ключ прочитан!"));
        f.click("bSave");
        QCOMPARE(f.sent(writeCommand), writeCommand);
        QCOMPARE(f.heard("33"), QString("33"));
        for (int blank = 0; blank < 2; ++blank) {
            QTest::qWait(OperatorPauseMs);
            QCOMPARE(f.device("blank empty"), QString("OK"));
            QCOMPARE(f.heard("44"), QString("44"));
            QCOMPARE(f.status(), QString("Ключ записан!"));
        }

        f.click("bCreateOrder");
        QCOMPARE(f.sent("ED"), QString("ED"));
        QCOMPARE(f.window->pages()->currentWidget(), f.window->ui().order.tsOrder);
        QVERIFY2(f.prompts.asked.isEmpty(), qPrintable(f.prompts.asked.join('\n')));

        // Saved from the pane's tool bar, as the operator saves it.
        const QString pdf = f.path("receipt.pdf");
        f.prompts.fileAnswers << pdf;
        auto* save = f.window->ui().order.preview->findChild<QAction*>("save");
        QVERIFY(save);
        save->trigger();
        QVERIFY2(QFileInfo(pdf).size() > 0, qPrintable(f.prompts.asked.join('\n')));

        f.window.reset();
        QCOMPARE(Receipts(f.path("data/archive.gdb")),
                 QStringList{"1 | 01.03.26 10:30:00 | Домофонный ключ | 1 | 150 | 2 | 300 | " +
                             BytesToHexText(key)});
        const QString text = PdfText(pdf);
        for (const QString& expected : {QString("ТОВАРНЫЙ ЧЕК № 0001"), QString("300,00"),
                                        QString("Триста рублей 00 копеек"), BytesToHexText(key)}) {
            QVERIFY2(text.contains(expected), qPrintable(expected + " is not in:\n" + text));
        }
    }
};

QTEST_MAIN(TestReceiptsE2e)
#include "tst_receipts_e2e.moc"
