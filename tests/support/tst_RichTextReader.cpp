// The rich-text reader of the Info page: formatting runs seen through the document's
// character formats, paragraphs, escapes and Unicode characters, skipped
// destinations, hostile input, file loading and the program's own info.rtf.

#include "support/ui/RichTextReader.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

namespace {

// One formatting run of the document, in a comparable form: "text|biu|size|#rrggbb"
// (each of b, i, u only when set; the colour only when one is set).
QStringList Runs(const QTextDocument& document)
{
    QStringList runs;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            QString flags;
            if (format.fontWeight() == QFont::Bold)
                flags += u'b';
            if (format.fontItalic())
                flags += u'i';
            if (format.fontUnderline())
                flags += u'u';
            QString run = fragment.text() + u'|' + flags + u'|' + QString::number(format.fontPointSize());
            if (format.hasProperty(QTextFormat::ForegroundBrush))
                run += u'|' + format.foreground().color().name();
            runs << run;
        }
    }
    return runs;
}

QStringList Paragraphs(const QTextDocument& document)
{
    QStringList texts;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        texts << block.text();
    return texts;
}

QString ReadText(const QByteArray& rtf)
{
    QTextDocument document;
    ReadRichText(rtf, document);
    // Paragraphs joined by line feeds, with no-break spaces kept (toPlainText() turns
    // them into blanks).
    return Paragraphs(document).join(u'\n');
}

} // namespace

class TestRichTextReader : public QObject
{
    Q_OBJECT

private slots:
    void formattingRunsFollowTheControlWords_data()
    {
        QTest::addColumn<QByteArray>("rtf");
        QTest::addColumn<QStringList>("runs");
        QTest::newRow("bold on and off")
            << QByteArray("{\\rtf1 a\\b B\\b0 c}") << QStringList{"a||12", "B|b|12", "c||12"};
        QTest::newRow("italic and underline")
            << QByteArray("{\\rtf1 \\i I\\i0 \\ul U\\ulnone x\\ul V\\ul0 w}")
            << QStringList{"I|i|12", "U|u|12", "x||12", "V|u|12", "w||12"};
        QTest::newRow("font size in half points")
            << QByteArray("{\\rtf1 \\fs40 big\\fs17 small}") << QStringList{"big||20", "small||8.5"};
        QTest::newRow("font size within bounds")
            << QByteArray("{\\rtf1 \\fs99999999999999999999 big\\fs-5 default\\fs1 tiny}")
            << QStringList{"big||200", "default||12", "tiny||1"};
        QTest::newRow("groups restore the state")
            << QByteArray("{\\rtf1 \\b x{\\i\\fs32 y}z}") << QStringList{"x|b|12", "y|bi|16", "z|b|12"};
        QTest::newRow("plain resets")
            << QByteArray("{\\rtf1 \\b\\i\\ul\\fs30 a\\plain b}") << QStringList{"a|biu|15", "b||12"};
        QTest::newRow("colour table")
            << QByteArray("{\\rtf1{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue128;}"
                          "a\\cf1 red\\cf2 navy\\cf0 auto\\cf9 none}")
            << QStringList{"a||12", "red||12|#ff0000", "navy||12|#000080", "autonone||12"};
        QTest::newRow("colour table with a first entry")
            << QByteArray("{\\rtf1{\\colortbl\\red0\\green128\\blue0;}\\cf0 green}")
            << QStringList{"green||12|#008000"};
    }
    void formattingRunsFollowTheControlWords()
    {
        QFETCH(QByteArray, rtf);
        QFETCH(QStringList, runs);
        QTextDocument document;
        ReadRichText(rtf, document);
        QCOMPARE(Runs(document), runs);
    }

    void paragraphsAndAlignment()
    {
        QTextDocument document;
        ReadRichText(
            "{\\rtf1\\pard\\qc Title\\par\n\\pard First\\line second\\tab x\\par\n{\\qr right\\par}left}",
            document);
        QCOMPARE(Paragraphs(document),
                 (QStringList{"Title", QStringLiteral("First\u2028second\tx"), "right", "left"}));
        QCOMPARE(document.begin().blockFormat().alignment(), Qt::AlignHCenter);
        QCOMPARE(document.findBlockByNumber(1).blockFormat().alignment(), Qt::AlignLeft);
        QCOMPARE(document.findBlockByNumber(2).blockFormat().alignment(), Qt::AlignRight);
        QCOMPARE(document.findBlockByNumber(3).blockFormat().alignment(), Qt::AlignLeft);
    }

    void paragraphIndentsSpacingAndTabStops()
    {
        QTextDocument document;
        ReadRichText("{\\rtf1\\pard\\li720\\fi-360\\sb150\\sa300\\tx720\\tx1440 a\\tab b\\par\\pard c\\par"
                     "\\li99999999\\fi-99999999 d}",
                     document);
        const QTextBlockFormat indented = document.begin().blockFormat();
        QCOMPARE(indented.leftMargin(), 48.0); // twips at 96 pixels per inch
        QCOMPARE(indented.textIndent(), -24.0);
        QCOMPARE(indented.topMargin(), 10.0);
        QCOMPARE(indented.bottomMargin(), 20.0);
        QCOMPARE(indented.tabPositions().size(), 2);
        QCOMPARE(indented.tabPositions().at(1).position, 96.0);

        const QTextBlockFormat plain = document.findBlockByNumber(1).blockFormat();
        QCOMPARE(plain.leftMargin(), 0.0);
        QCOMPARE(plain.textIndent(), 0.0);
        QVERIFY(plain.tabPositions().isEmpty());

        const QTextBlockFormat huge = document.findBlockByNumber(2).blockFormat();
        QCOMPARE(huge.leftMargin(), 1344.0); // 14 inches at most
        QCOMPARE(huge.textIndent(), -1344.0);
    }

    void escapesAndCharacters_data()
    {
        QTest::addColumn<QByteArray>("rtf");
        QTest::addColumn<QString>("text");
        QTest::newRow("escaped specials") << QByteArray("{\\rtf1 a\\\\b\\{c\\}}") << "a\\b{c}";
        QTest::newRow("windows-1251 hex")
            << QByteArray("{\\rtf1 \\'ca\\'eb\\'FE\\'f7\\'e8 \\'b9}") << "Ключи №";
        QTest::newRow("raw windows-1251 bytes") << QByteArray("{\\rtf1 \xC8\xED\xF4\xEE}") << "Инфо";
        QTest::newRow("unicode with one stand-in") << QByteArray("{\\rtf1 \\u1046?x}") << "Жx";
        QTest::newRow("unicode with two stand-ins") << QByteArray("{\\rtf1\\uc2 \\u1046\\'c6\\'c6x}") << "Жx";
        QTest::newRow("unicode without stand-in") << QByteArray("{\\rtf1\\uc0 \\u1046 x}") << "Жx";
        QTest::newRow("negative unicode") << QByteArray("{\\rtf1 \\u-1280?}") << QString(QChar(0xFB00));
        QTest::newRow("stand-in ends at the group") << QByteArray("{\\rtf1\\uc3 {\\u8364}ab}") << "€ab";
        QTest::newRow("surrogate pair") << QByteArray("{\\rtf1 \\u-10179?\\u-8704?}") << QStringLiteral("😀");
        QTest::newRow("lone surrogate") << QByteArray("{\\rtf1 \\u-10179?x}") << QStringLiteral("\uFFFDx");
        QTest::newRow("named characters") << QByteArray("{\\rtf1 \\ldblquote a\\rdblquote\\emdash b\\~c}")
                                          << QStringLiteral("“a”—b\u00A0c");
        QTest::newRow("line ends in the source are not text") << QByteArray("{\\rtf1 a\r\nb\nc}") << "abc";
        QTest::newRow("space after a word is its delimiter") << QByteArray("{\\rtf1\\b  x}") << " x";
        QTest::newRow("text after the document is ignored") << QByteArray("{\\rtf1 in} out") << "in";
    }
    void escapesAndCharacters()
    {
        QFETCH(QByteArray, rtf);
        QFETCH(QString, text);
        QCOMPARE(ReadText(rtf), text);
    }

    void destinationsThatAreNotShownAreSkipped()
    {
        const QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1251\\deff0"
                               "{\\fonttbl{\\f0\\fswiss Arial;}{\\f1 Times;}}"
                               "{\\colortbl;\\red255\\green0\\blue0;}"
                               "{\\stylesheet{\\s0 Normal;}}"
                               "{\\info{\\title Secret}{\\author Nobody}}"
                               "{\\*\\generator Writer 1.0;}"
                               "{\\*\\unknowndestination {nested} text}"
                               "{\\pict\\wmetafile8 0a0b\\bin4 }{\\x}"
                               "{\\field{\\*\\fldinst HYPERLINK x}{\\fldrslt link}}"
                               "\\f0 shown}";
        QCOMPARE(ReadText(rtf), QStringLiteral("linkshown"));
    }

    void hostileInputNeitherCrashesNorHangs_data()
    {
        QTest::addColumn<QByteArray>("rtf");
        QTest::addColumn<QString>("text");
        QTest::newRow("deep nesting")
            << "{\\rtf1 a" + QByteArray(200000, '{') + "b" + QByteArray(200000, '}') + "c}"
            << "abc";
        QTest::newRow("unclosed nesting") << "{\\rtf1 a" + QByteArray(100000, '{') + "b"
                                          << "ab";
        QTest::newRow("huge unicode number")
            << QByteArray("{\\rtf1 \\u99999999999 ?c}") << QStringLiteral("\uFFFDc");
        QTest::newRow("huge stand-in count")
            << QByteArray("{\\rtf1\\uc999999999 \\u65 abcdefghijklmnopqrstuvwxyz}") << "Aqrstuvwxyz";
        QTest::newRow("huge colour index")
            << QByteArray("{\\rtf1\\cf2147483647 a\\cf-99999999999999 b}") << "ab";
        QTest::newRow("binary length beyond the end") << QByteArray("{\\rtf1 a\\bin999999999 xyz}") << "a";
        QTest::newRow("negative binary length") << QByteArray("{\\rtf1 a\\bin-5 b}") << "ab";
        QTest::newRow("truncated escape") << QByteArray("{\\rtf1 a\\'") << "a";
        QTest::newRow("half an escape") << QByteArray("{\\rtf1 a\\'c") << "a";
        QTest::newRow("backslash at the end") << QByteArray("{\\rtf1 a\\") << "a";
        QTest::newRow("very long control word") << "{\\rtf1 a\\" + QByteArray(100000, 'b') + " c}"
                                                << "ac";
        QTest::newRow("more closing braces") << QByteArray("{\\rtf1 a}}}}b") << "a";
        QTest::newRow("control characters and frame marks")
            << QByteArray("{\\rtf1 a\x01\\u64976?\\u65279?\\u0?b}") << QStringLiteral("a\uFEFFb");
        QTest::newRow("garbage colour table")
            << QByteArray("{\\rtf1{\\colortbl\\red999\\green-4;;;\\blue}\\cf1 a\\cf3 b}") << "ab";
    }
    void hostileInputNeitherCrashesNorHangs()
    {
        QFETCH(QByteArray, rtf);
        QFETCH(QString, text);
        QCOMPARE(ReadText(rtf), text);
    }

    void truncatedFileShowsWhatCameBeforeTheCut()
    {
        const QByteArray rtf = "{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red0\\green0\\blue255;}"
                               "\\b\\cf1 \\'c8\\'ed\\'f4\\'ee\\b0\\par Second \\u1046? line\\par}";
        const QString full = ReadText(rtf);
        QCOMPARE(full, QStringLiteral("Инфо\nSecond Ж line\n"));
        // Shorter than "{\\rtf" the bytes are plain text.
        for (qsizetype cut = 5; cut < rtf.size(); ++cut) {
            const QString partial = ReadText(rtf.left(cut));
            // Cut inside an escape or a word the last character may differ; the rest
            // is the beginning of the whole text.
            QVERIFY2(full.startsWith(partial.chopped(qMin<qsizetype>(1, partial.size()))),
                     qPrintable(QString::number(cut) + QStringLiteral(": ") + partial));
        }
    }

    void plainTextIsShownAsItIs()
    {
        QCOMPARE(ReadText("Just text {\\b not rtf}\r\n\xC8\xED\xF4\xEE"),
                 QStringLiteral("Just text {\\b not rtf}\nИнфо"));
    }

    void loadFillsTheDocumentFromAFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("info.rtf"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("{\\rtf1 \\b KRV\\b0 -B7}");
        file.close();

        QTextDocument document;
        QVERIFY(LoadRichTextFile(path, document));
        QCOMPARE(Runs(document), (QStringList{"KRV|b|12", "-B7||12"}));
    }

    void unreadableFileLeavesTheDocumentEmpty_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("missing") << "missing.rtf";
        QTest::newRow("folder") << ".";
    }
    void unreadableFileLeavesTheDocumentEmpty()
    {
        QFETCH(QString, name);
        QTemporaryDir dir;
        QTextDocument document;
        document.setPlainText(QStringLiteral("previous page"));
        QVERIFY(!LoadRichTextFile(dir.filePath(name), document));
        QVERIFY(document.isEmpty());
    }

    void programInfoPageRenders()
    {
        const QString path = qEnvironmentVariable("KRV_SOURCE_DIR") + QStringLiteral("/resources/info.rtf");
        QTextDocument document;
        QVERIFY2(LoadRichTextFile(path, document), qPrintable(path));
        const QString text = document.toPlainText();
        QVERIFY(text.contains(QStringLiteral("KRV-B7")));
        for (const QString& word :
             {QStringLiteral("Ключи"), QStringLiteral("Записать"), QStringLiteral("Стереть"),
              QStringLiteral("Товарный чек"), QStringLiteral("Сервис")})
            QVERIFY2(text.contains(word), qPrintable(word));
        // Nothing of the markup leaks into the text.
        QVERIFY(!text.contains(u'\\'));
        QVERIFY(!text.contains(u'{'));

        QSet<qreal> sizes;
        bool bold = false;
        bool coloured = false;
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextCharFormat format = it.fragment().charFormat();
                sizes.insert(format.fontPointSize());
                bold = bold || format.fontWeight() == QFont::Bold;
                coloured = coloured || format.hasProperty(QTextFormat::ForegroundBrush);
            }
        }
        QVERIFY(sizes.size() >= 2);
        QVERIFY(bold);
        QVERIFY(coloured);
    }
};

QTEST_MAIN(TestRichTextReader)
#include "tst_RichTextReader.moc"
