// The ".frf" template reader: the documented example and every element and attribute
// read as written, defaults where left out, and files the format does not allow refused
// with a message saying where and what.

#include "report/TemplateReader.h"
#include "support/OperatorError.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>

namespace {

QByteArray Wrap(const QByteArray& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<report version=\"1\">\n" + body + "\n</report>\n";
}

} // namespace

// QTest runs each private slot as a test; a slot ending in _data supplies the rows for the slot of
// the same name without that suffix.
class TestTemplateReader : public QObject
{
    Q_OBJECT

private slots:
    void theDocumentedExampleReads()
    {
        // KRV_SOURCE_DIR must point at the source tree; if it is unset the path becomes
        // "/report/TEMPLATES.md", the open fails and the test stops here.
        QFile doc(qEnvironmentVariable("KRV_SOURCE_DIR") + "/report/TEMPLATES.md");
        QVERIFY(doc.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(doc.readAll());
        // The lazy ".*?" stops at the first closing fence, so only the first xml block in the
        // document is read. DotMatchesEverythingOption lets the dot cross newlines.
        const auto match =
            QRegularExpression("```xml\\n(.*?)```", QRegularExpression::DotMatchesEverythingOption)
                .match(text);
        QVERIFY(match.hasMatch());
        const ReportTemplate layout = TemplateReader::Read(match.captured(1).toUtf8());
        // The documented example has a 148 by 210 page, five bands and one variable.
        QCOMPARE(layout.page.paper, QSizeF(148, 210));
        QCOMPARE(layout.bands.size(), size_t(5));
        QCOMPARE(layout.variables.size(), size_t(1));
        // Variables are kept as name/value pairs, and the value is the expression text as written,
        // with its quotes.
        QCOMPARE(layout.variables[0].second, QStringLiteral("'Ключи у метро'"));
    }

    void everyAttributeReads()
    {
        // One template sets every attribute. The three flags are spelled true, yes and 1, and all
        // three must read as set; colours are given both as hex and by name.
        const ReportTemplate layout = TemplateReader::Read(
            Wrap("\n"
                 "  <page size=\"custom\" width=\"80\" height=\"200\" orientation=\"landscape\" left=\"1\" "
                 "top=\"2\" right=\"3\" bottom=\"4\"/>\n"
                 "  <variables><variable name=\"A\" value=\"1 + 2\"/><variable name=\"B\" "
                 "value=\"'x'\"/></variables>\n"
                 "  <band type=\"data\" source=\"src\" height=\"7.5\" grow=\"true\">\n"
                 "    <text x=\"1\" y=\"2\" width=\"30\" height=\"4\" font=\"DejaVu Serif\" size=\"12.5\" "
                 "bold=\"true\" italic=\"yes\" underline=\"1\"\n"
                 "          colour=\"#102030\" align=\"right\" valign=\"bottom\" wrap=\"true\" "
                 "frame=\"left,bottom\" lineWidth=\"0.5\"\n"
                 "          lineColour=\"red\" background=\"#FFFF00\">\n"
                 "      Номер [NUMBER]\n"
                 "    </text>\n"
                 "    <picture x=\"0\" y=\"0\" width=\"20\" height=\"10\" field=\"PICTURE\" "
                 "keepAspect=\"false\" frame=\"all\"/>\n"
                 "    <line x1=\"0\" y1=\"7\" x2=\"50\" y2=\"3\" lineWidth=\"1\" colour=\"blue\"/>\n"
                 "    <rect x=\"2\" y=\"3\" width=\"4\" height=\"5\" lineWidth=\"0.3\" lineColour=\"green\" "
                 "background=\"none\"/>\n"
                 "  </band>\n"
                 "  <band type=\"pagefooter\" height=\"5\"/>\n"));
        QCOMPARE(layout.page.paper, QSizeF(80, 200));
        QVERIFY(layout.page.landscape);
        // Size() swaps the paper sides for landscape, so the 80 by 200 paper gives 200 by 80.
        QCOMPARE(layout.page.Size(), QSizeF(200, 80));
        // QMarginsF takes left, top, right, bottom, matching the attributes 1, 2, 3 and 4.
        QCOMPARE(layout.page.margins, QMarginsF(1, 2, 3, 4));
        QCOMPARE(layout.variables.size(), size_t(2));
        QCOMPARE(layout.variables[0], std::make_pair(QStringLiteral("A"), QStringLiteral("1 + 2")));

        const ReportBand& band = layout.bands.at(0);
        QCOMPARE(band.kind, BandKind::Data);
        QCOMPARE(band.source, QStringLiteral("src"));
        QCOMPARE(band.height, 7.5);
        QVERIFY(band.grow);
        QCOMPARE(band.objects.size(), size_t(4));

        const ReportObject& text = band.objects[0];
        QCOMPARE(text.kind, ObjectKind::Text);
        QCOMPARE(text.rect, QRectF(1, 2, 30, 4));
        // The text element's content loses its surrounding newlines and indentation, leaving
        // "Номер [NUMBER]".
        QCOMPARE(text.text.Source(), QStringLiteral("Номер [NUMBER]"));
        QCOMPARE(text.style.family, QStringLiteral("DejaVu Serif"));
        QCOMPARE(text.style.sizePt, 12.5);
        QVERIFY(text.style.bold && text.style.italic && text.style.underline && text.style.wrap);
        QCOMPARE(text.style.colour, QColor("#102030"));
        // align and valign are merged into one Qt alignment value.
        QCOMPARE(text.style.alignment, int(Qt::AlignRight | Qt::AlignBottom));
        // The comma-separated frame list is ORed into bits: "left,bottom" gives FrameLeft |
        // FrameBottom.
        QCOMPARE(text.style.frame, quint8(ItemStyle::FrameLeft | ItemStyle::FrameBottom));
        QCOMPARE(text.style.lineWidth, 0.5);
        QCOMPARE(text.style.lineColour, QColor(Qt::red));
        // "#FFFF00" compares equal to Qt::yellow.
        QCOMPARE(text.style.background, QColor(Qt::yellow));

        const ReportObject& picture = band.objects[1];
        QCOMPARE(picture.kind, ObjectKind::Picture);
        QCOMPARE(picture.field, QStringLiteral("PICTURE"));
        QVERIFY(!picture.keepAspect);
        QCOMPARE(picture.style.frame, quint8(ItemStyle::FrameAll));

        const ReportObject& line = band.objects[2];
        QCOMPARE(line.kind, ObjectKind::Line);
        // A line keeps its end points in rect as topLeft (x1, y1) and bottomRight (x2, y2), even
        // when y2 is less than y1, as with 3 and 7 here.
        QCOMPARE(line.rect.topLeft(), QPointF(0, 7));
        QCOMPARE(line.rect.bottomRight(), QPointF(50, 3));
        QCOMPARE(line.style.lineColour, QColor(Qt::blue));

        const ReportObject& rect = band.objects[3];
        QCOMPARE(rect.kind, ObjectKind::Rectangle);
        // The rect element has no frame attribute but still reads with a full frame, and
        // background "none" gives an invalid colour.
        QCOMPARE(rect.style.frame, quint8(ItemStyle::FrameAll));
        QVERIFY(!rect.style.background.isValid());
        QCOMPARE(layout.bands.at(1).kind, BandKind::PageFooter);
    }

    void defaultsWhereLeftOut()
    {
        // There is no XML declaration and no version attribute, yet the file reads, so both are
        // optional.
        const ReportTemplate layout =
            TemplateReader::Read("<report><band type=\"title\" height=\"5\"><text x=\"0\" y=\"0\" "
                                 "width=\"5\" height=\"5\"/></band></report>");
        // The defaults are a 210 by 297 portrait page with a 15 left margin and 10 on the other
        // sides. Text uses DejaVu Sans at 10 pt, left and top aligned, with no frame and no wrap,
        // and a band does not grow.
        QCOMPARE(layout.page.paper, QSizeF(210, 297));
        QVERIFY(!layout.page.landscape);
        QCOMPARE(layout.page.margins, QMarginsF(15, 10, 10, 10));
        const ItemStyle& style = layout.bands[0].objects[0].style;
        QCOMPARE(style.family, QStringLiteral("DejaVu Sans"));
        QCOMPARE(style.sizePt, 10.0);
        QCOMPARE(style.alignment, int(Qt::AlignLeft | Qt::AlignTop));
        QCOMPARE(style.frame, quint8(0));
        QVERIFY(!style.wrap);
        QVERIFY(!layout.bands[0].grow);
    }

    // Each row pairs a file the reader must refuse with a fragment that must appear in the
    // OperatorError text. Fragments starting "строка" check that the message gives the line.
    void refusesWhatTheFormatDoesNotAllow_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("error");
        QTest::newRow("not XML") << QByteArray("TfrReport binary \x01\x02") << "строка 1:";
        QTest::newRow("empty") << QByteArray() << "строка 1";
        QTest::newRow("other root") << QByteArray("<template/>") << "элемента <report>";
        QTest::newRow("version 2") << QByteArray("<report version=\"2\"/>") << "версия 2 не поддерживается";
        QTest::newRow("unknown element") << Wrap("<table/>") << "строка 3: неизвестный элемент <table>";
        QTest::newRow("unknown attribute")
            << Wrap("<page colour=\"red\"/>") << "у <page> нет атрибута colour";
        // Only A4, A5 and custom are accepted as paper sizes, so A3 is refused.
        QTest::newRow("paper size") << Wrap("<page size=\"A3\"/>") << "размер бумаги A4, A5 или custom";
        QTest::newRow("custom without height")
            << Wrap("<page size=\"custom\" width=\"50\"/>") << "нет обязательного атрибута height";
        // A5 with 100 on both the left and the right leaves no printable width.
        QTest::newRow("margins leave no room")
            << Wrap("<page size=\"A5\" left=\"100\" right=\"100\"/>") << "поля не оставляют места";
        QTest::newRow("band without type")
            << Wrap("<band height=\"5\"/>") << "нет обязательного атрибута type";
        QTest::newRow("band of unknown type")
            << Wrap("<band type=\"header\" height=\"5\"/>") << "неверное значение type=\"header\"";
        QTest::newRow("data band without source")
            << Wrap("<band type=\"data\" height=\"5\"/>") << "полосе данных нужен source";
        QTest::newRow("source on a title") << Wrap("<band type=\"title\" source=\"x\" height=\"5\"/>")
                                           << "source бывает только у полосы данных";
        // Non-numeric, negative and NaN values are each refused for sizes and positions.
        QTest::newRow("height not a number")
            << Wrap("<band type=\"title\" height=\"ten\"/>") << "height должен быть числом от 0 до 2000";
        QTest::newRow("negative width") << Wrap("<band type=\"title\" height=\"5\"><text x=\"0\" y=\"0\" "
                                                "width=\"-1\" height=\"1\"/></band>")
                                        << "width должен быть числом";
        QTest::newRow("not finite") << Wrap("<band type=\"title\" height=\"5\"><text x=\"nan\" y=\"0\" "
                                            "width=\"1\" height=\"1\"/></band>")
                                    << "x должен быть числом";
        QTest::newRow("text without place") << Wrap("<band type=\"title\" height=\"5\"><text>a</text></band>")
                                            << "нет обязательного атрибута x";
        // A text element may hold only character data, so a child element is refused.
        QTest::newRow("element inside a text") << Wrap("<band type=\"title\" height=\"5\"><text x=\"0\" "
                                                       "y=\"0\" width=\"1\" height=\"1\"><b/></text></band>")
                                               << "строка";
        QTest::newRow("bad colour")
            << Wrap("<band type=\"title\" height=\"5\"><rect x=\"0\" y=\"0\" width=\"1\" height=\"1\" "
                    "background=\"mauvish\"/></band>")
            << "неверный цвет «mauvish»";
        QTest::newRow("bad frame side")
            << Wrap("<band type=\"title\" height=\"5\"><text x=\"0\" y=\"0\" width=\"1\" height=\"1\" "
                    "frame=\"middle\"/></band>")
            << "неверная сторона рамки «middle»";
        QTest::newRow("bad flag") << Wrap("<band type=\"title\" height=\"5\" grow=\"maybe\"/>")
                                  << "grow должен быть true или false";
        QTest::newRow("picture without field") << Wrap("<band type=\"title\" height=\"5\"><picture x=\"0\" "
                                                       "y=\"0\" width=\"1\" height=\"1\"/></band>")
                                               << "у <picture> нет поля field";
        // Variable names are compared without case, so "a" followed by "A" counts as a repeat, and
        // the message names the second spelling.
        QTest::newRow("duplicate variable") << Wrap("<variables><variable name=\"a\" value=\"1\"/><variable "
                                                    "name=\"A\" value=\"2\"/></variables>")
                                            << "переменная A объявлена дважды";
        QTest::newRow("variable without name")
            << Wrap("<variables><variable value=\"1\"/></variables>") << "у переменной нет имени";
        QTest::newRow("text outside an element") << Wrap("hello") << "текст вне элемента";
        // A DTD is refused even when it declares only one short entity.
        QTest::newRow("DTD") << QByteArray("<!DOCTYPE report [<!ENTITY a \"aaaa\">]><report/>")
                             << "объявления DTD не допускаются";
        // A document that ends inside an open band, or has a second root after the first, is an
        // XML error reported with its line.
        QTest::newRow("cut short") << QByteArray("<report><band type=\"title\" height=\"5\">") << "строка";
        QTest::newRow("content after the end") << QByteArray("<report/><report/>") << "строка 1";
        QByteArray bands;
        // 65 bands, and below that 5001 objects in one band, each exceed the reader's counts.
        for (int i = 0; i < 65; ++i)
            bands += "<band type=\"summary\" height=\"1\"/>";
        QTest::newRow("too many bands") << Wrap(bands) << "слишком много полос";
        QByteArray objects = "<band type=\"summary\" height=\"1\">";
        for (int i = 0; i < 5001; ++i)
            objects += "<rect x=\"0\" y=\"0\" width=\"1\" height=\"1\"/>";
        QTest::newRow("too many objects") << Wrap(objects + "</band>") << "слишком много объектов";
        // A file of spaces one byte longer than MaxFileSize is refused by size, with a message
        // naming 4 MiB.
        QTest::newRow("too large") << QByteArray(TemplateReader::MaxFileSize + 1, ' ') << "больше 4 МиБ";
    }
    void refusesWhatTheFormatDoesNotAllow()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, error);
        // Read must throw OperatorError. Returning normally reaches QFAIL, and any other exception
        // type escapes the catch and fails the test.
        try {
            TemplateReader::Read(file);
            QFAIL("the file was read");
        } catch (const OperatorError& e) {
            // On a mismatch QVERIFY2 prints the actual message, so the failing text shows in the
            // log.
            QVERIFY2(e.text().contains(error), qPrintable(e.text()));
        }
    }

    void readFile_failsForAFileThatCannotBeRead()
    {
        // ReadFile must turn a path it cannot open into an OperatorError rather than an empty
        // template.
        QVERIFY_THROWS_EXCEPTION(OperatorError, TemplateReader::ReadFile("/nonexistent/keys_report.frf"));
    }
};

// QTEST_GUILESS_MAIN starts a QCoreApplication without GUI support. The moc include is needed
// because a Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestTemplateReader)
#include "tst_TemplateReader.moc"
