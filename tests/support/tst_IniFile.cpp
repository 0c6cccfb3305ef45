// Ini profile files on real files in a temporary folder: name matching, value
// trimming and quoting, line breaks, Windows-1251 on disk, missing and unwritable
// files, and how a write keeps the rest of the file.

#include "support/Cp1251.h"
#include "support/IniFile.h"
#include "support/OperatorError.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <tuple>

class TestIniFile : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;

    void writeRaw(const QByteArray& bytes)
    {
        QFile file(m_path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    QByteArray readRaw() const
    {
        QFile file(m_path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_path = m_dir->filePath(QStringLiteral("Russian.ini"));
    }

    void namesMatchRegardlessOfCase_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::newRow("as written") << "fmDOZEDIVMain"
                                    << "tsKeys_Caption";
        QTest::newRow("upper case") << "FMDOZEDIVMAIN"
                                    << "TSKEYS_CAPTION";
        QTest::newRow("lower case") << "fmdozedivmain"
                                    << "tskeys_caption";
        QTest::newRow("blanks around") << "  fmDOZEDIVMain "
                                       << " tsKeys_Caption  ";
    }
    void namesMatchRegardlessOfCase()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        writeRaw("[FmDozedivMain]\r\nTsKeys_Caption=Keys\r\n");
        IniFile ini(m_path);
        QCOMPARE(ini.readString(section, key), QStringLiteral("Keys"));
        QVERIFY(ini.hasKey(section, key));

        ini.writeString(section, key, QStringLiteral("Ключи"));
        QCOMPARE(ini.keys(QStringLiteral("fmDOZEDIVMain")), QStringList{QStringLiteral("TsKeys_Caption")});
        QCOMPARE(readRaw(), QByteArray("[FmDozedivMain]\r\nTsKeys_Caption=\xCA\xEB\xFE\xF7\xE8\r\n"));
    }

    void cyrillicNamesMatchRegardlessOfCase()
    {
        writeRaw("[\xD0\xE0\xE7\xE4\xE5\xEB]\r\n\xCA\xEB\xFE\xF7=1\r\n"); // [Раздел] Ключ=1
        IniFile ini(m_path);
        QCOMPARE(ini.readInteger(QStringLiteral("РАЗДЕЛ"), QStringLiteral("ключ"), 0), 1);
    }

    void readRemovesBlanksAndOnePairOfQuotes_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("expected");
        QTest::newRow("bare") << QByteArray("k=value") << "value";
        QTest::newRow("blanks and tabs around") << QByteArray("k = \t value \t ") << "value";
        QTest::newRow("blanks inside quotes kept") << QByteArray("k=  \" value  \"  ") << " value  ";
        QTest::newRow("only one pair removed") << QByteArray("k=\"\"inner\"\"") << "\"inner\"";
        QTest::newRow("unbalanced quote kept") << QByteArray("k=\"open") << "\"open";
        QTest::newRow("single quote character") << QByteArray("k=\"") << "\"";
        QTest::newRow("empty quotes") << QByteArray("k=\"\"") << "";
        QTest::newRow("empty") << QByteArray("k=") << "";
        QTest::newRow("equals in value") << QByteArray("k=a=b") << "a=b";
        QTest::newRow("bare backslashes literal") << QByteArray("k=C:\\new\\r\\x") << "C:\\new\\r\\x";
        QTest::newRow("escapes inside quotes")
            << QByteArray("k=\"one\\ntwo\\r\\nthree\"") << "one\ntwo\r\nthree";
        QTest::newRow("doubled backslash before n") << QByteArray("k=\"a\\\\nb\"") << "a\\nb";
        QTest::newRow("other backslashes in quotes")
            << QByteArray("k=\"C:\\\\share\\x\"") << "C:\\\\share\\x";
        QTest::newRow("windows-1251") << QByteArray("k=\xD1\xE5\xF0\xE2\xE8\xF1 ") << "Сервис";
    }
    void readRemovesBlanksAndOnePairOfQuotes()
    {
        QFETCH(QByteArray, line);
        QFETCH(QString, expected);
        writeRaw("[s]\n" + line + "\n");
        QCOMPARE(IniFile(m_path).readString(QStringLiteral("s"), QStringLiteral("k")), expected);
    }

    void readGivesAtMost2047Characters()
    {
        const QByteArray longValue(3000, 'x');
        writeRaw("[s]\r\nbare=" + longValue + "\r\nquoted=\" " + longValue + "\"\r\n");
        IniFile ini(m_path);
        QCOMPARE(ini.readString(QStringLiteral("s"), QStringLiteral("bare")).size(), 2047);
        QCOMPARE(ini.readString(QStringLiteral("s"), QStringLiteral("quoted")),
                 QStringLiteral(" ") + QString(2046, u'x'));

        ini.writeString(QStringLiteral("s"), QStringLiteral("written"), QString(2100, u'я'));
        QVERIFY(readRaw().contains("written=" + QByteArray(2100, '\xFF')));
        QCOMPARE(ini.readString(QStringLiteral("s"), QStringLiteral("written")), QString(2047, u'я'));
    }

    void writtenValuesReadBackUnchanged_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("tab caption with blanks") << QStringLiteral(" Ключи   ");
        QTest::newRow("button caption with leading blanks") << QStringLiteral("  Отменить смену МК");
        QTest::newRow("catalog suffix") << QStringLiteral(" и инкрементирован новый");
        QTest::newRow("two lines") << QStringLiteral("Доступ только по паролю!\nУдалить мастер-ключ?");
        QTest::newRow("CR LF inside") << QStringLiteral("a\r\nb");
        QTest::newRow("line break at the end") << QStringLiteral("end\n");
        QTest::newRow("literal backslash n") << QStringLiteral("C:\\new");
        QTest::newRow("backslash before a line break") << QStringLiteral("a\\\nb");
        QTest::newRow("backslashes with line break") << QStringLiteral("\\\\n \\\\\\r\n\\");
        QTest::newRow("enclosed in quotes") << QStringLiteral("\"quoted\"");
        QTest::newRow("quotes and blank") << QStringLiteral("\" x");
        QTest::newRow("tab at the end") << QStringLiteral("tab\t");
        QTest::newRow("empty") << QString();
        QTest::newRow("blank only") << QStringLiteral(" ");
        QTest::newRow("equals and semicolon") << QStringLiteral("; a=b [c]");
    }
    void writtenValuesReadBackUnchanged()
    {
        QFETCH(QString, value);
        IniFile ini(m_path);
        ini.writeString(QStringLiteral("fmDOZEDIVMain"), QStringLiteral("Str1"), value);
        ini.writeString(QStringLiteral("fmDOZEDIVMain"), QStringLiteral("Str2"), QStringLiteral("next"));
        QCOMPARE(ini.readString(QStringLiteral("fmDOZEDIVMain"), QStringLiteral("Str1")), value);
        QCOMPARE(ini.readString(QStringLiteral("fmDOZEDIVMain"), QStringLiteral("Str2")),
                 QStringLiteral("next"));
        // One line per entry: a line break never reaches the file as such.
        QCOMPARE(readRaw().count('\n'), 3);
    }

    void windows1251TextsAreStoredByteExact_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("tab caption") << QStringLiteral(" Ключи   ")
                                     << QByteArray("k=\" \xCA\xEB\xFE\xF7\xE8   \"");
        QTest::newRow("button caption") << QStringLiteral("  Отменить смену МК")
                                        << QByteArray("k=\"  \xCE\xF2\xEC\xE5\xED\xE8\xF2\xFC "
                                                      "\xF1\xEC\xE5\xED\xF3 \xCC\xCA\"");
        QTest::newRow("plain caption")
            << QStringLiteral("Сервис") << QByteArray("k=\xD1\xE5\xF0\xE2\xE8\xF1");
        QTest::newRow("yo and number sign") << QStringLiteral("Счётчик №1")
                                            << QByteArray("k=\xD1\xF7\xB8\xF2\xF7\xE8\xEA \xB9"
                                                          "1");
        QTest::newRow("two lines") << QStringLiteral("а\nб") << QByteArray("k=\"\xE0\\n\xE1\"");
        QTest::newRow("not in the code page") << QStringLiteral("日本") << QByteArray("k=??");
    }
    void windows1251TextsAreStoredByteExact()
    {
        QFETCH(QString, value);
        QFETCH(QByteArray, line);
        IniFile(m_path).writeString(QStringLiteral("fmDOZEDIVMain"), QStringLiteral("k"), value);
        QCOMPARE(readRaw(), "[fmDOZEDIVMain]\r\n" + line + "\r\n");
    }

    void missingFileReadsAsEmptyAndIsNotCreated()
    {
        IniFile ini(m_path);
        QCOMPARE(ini.readString(QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("default")),
                 QStringLiteral("default"));
        QCOMPARE(ini.readInteger(QStringLiteral("s"), QStringLiteral("k"), 42), 42);
        QVERIFY(!ini.hasKey(QStringLiteral("s"), QStringLiteral("k")));
        QVERIFY(ini.keys(QStringLiteral("s")).isEmpty());
        ini.deleteKey(QStringLiteral("s"), QStringLiteral("k"));
        QVERIFY(!QFile::exists(m_path));
    }

    void missingSectionOrKeyReadsAsDefaultButEmptyValueDoesNot()
    {
        writeRaw("[s]\r\nempty=\r\n");
        IniFile ini(m_path);
        QCOMPARE(ini.readString(QStringLiteral("other"), QStringLiteral("empty"), QStringLiteral("d")),
                 QStringLiteral("d"));
        QCOMPARE(ini.readString(QStringLiteral("s"), QStringLiteral("missing"), QStringLiteral("d")),
                 QStringLiteral("d"));
        QCOMPARE(ini.readString(QStringLiteral("s"), QStringLiteral("empty"), QStringLiteral("d")),
                 QString());
        QVERIFY(ini.hasKey(QStringLiteral("s"), QStringLiteral("empty")));
    }

    void firstWriteCreatesTheFile()
    {
        IniFile ini(m_path);
        ini.writeString(QStringLiteral("cp"), QStringLiteral("Port"), QStringLiteral("COM1"));
        ini.writeInteger(QStringLiteral("cp"), QStringLiteral("CustomBaudRate"), 4800);
        QCOMPARE(readRaw(), QByteArray("[cp]\r\nPort=COM1\r\nCustomBaudRate=4800\r\n"));
    }

    void unwritableFileFailsWithItsFullPath_data()
    {
        QTest::addColumn<QString>("relativePath");
        QTest::newRow("path is a folder") << "folder.ini";
        QTest::newRow("parent is a regular file") << "plain/Russian.ini";
        QTest::newRow("parent is missing") << "missing/Russian.ini";
    }
    void unwritableFileFailsWithItsFullPath()
    {
        QFETCH(QString, relativePath);
        QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("folder.ini")));
        QFile plain(m_dir->filePath(QStringLiteral("plain")));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();

        const QString path = m_dir->filePath(relativePath);
        // A relative path is reported in full.
        IniFile ini(QDir::current().relativeFilePath(path));
        try {
            ini.writeString(QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("v"));
            QFAIL("the write did not fail");
        } catch (const OperatorError& error) {
            QCOMPARE(error.text(), QStringLiteral("Unable to write to ") + QDir::toNativeSeparators(path));
        }
        QVERIFY(QFileInfo(m_dir->filePath(QStringLiteral("folder.ini"))).isDir());
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("plain")});
    }

    void writeKeepsTheRestOfTheFile()
    {
        writeRaw("; language file\n"
                 "[Vars]\n"
                 "FormVersion=0\n"
                 "\n"
                 "[fmDOZEDIVMain]\n"
                 "  tsKeys_Caption = Keys   \n"
                 "tsOrder_Caption=Receipt\n"
                 "; kept comment\n"
                 "\n"
                 "; about cp\n"
                 "[cp]\n"
                 "Port=COM1");
        IniFile ini(m_path);
        ini.writeString(QStringLiteral("FMDOZEDIVMAIN"), QStringLiteral("TSKEYS_CAPTION"),
                        QStringLiteral("Ключи"));
        ini.writeString(QStringLiteral("fmDOZEDIVMain"), QStringLiteral("tsService_Caption"),
                        QStringLiteral("Service"));
        ini.writeString(QStringLiteral("New"), QStringLiteral("Key"), QStringLiteral("1"));
        QCOMPARE(readRaw(), QByteArray("; language file\n"
                                       "[Vars]\n"
                                       "FormVersion=0\n"
                                       "\n"
                                       "[fmDOZEDIVMain]\n"
                                       "  tsKeys_Caption = \xCA\xEB\xFE\xF7\xE8\n"
                                       "tsOrder_Caption=Receipt\n"
                                       "tsService_Caption=Service\n"
                                       "; kept comment\n"
                                       "\n"
                                       "; about cp\n"
                                       "[cp]\n"
                                       "Port=COM1\n"
                                       "\n"
                                       "[New]\n"
                                       "Key=1\n"));
    }

    void lineEndingsFollowTheFile_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");
        QTest::newRow("CR LF") << QByteArray("[s]\r\na=1\r\n") << QByteArray("[s]\r\na=1\r\nb=2\r\n");
        QTest::newRow("LF") << QByteArray("[s]\na=1\n") << QByteArray("[s]\na=1\nb=2\n");
        QTest::newRow("mixed, first line decides")
            << QByteArray("[s]\na=1\r\n") << QByteArray("[s]\na=1\nb=2\n");
        QTest::newRow("no final line end") << QByteArray("[s]\r\na=1") << QByteArray("[s]\r\na=1\r\nb=2\r\n");
    }
    void lineEndingsFollowTheFile()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        writeRaw(before);
        IniFile ini(m_path);
        QCOMPARE(ini.readInteger(QStringLiteral("s"), QStringLiteral("a"), 0), 1);
        ini.writeInteger(QStringLiteral("s"), QStringLiteral("b"), 2);
        QCOMPARE(readRaw(), after);
    }

    void writeReplacesTheFileAtomically()
    {
        writeRaw("[s]\r\nold=1\r\n");
        QFile previous(m_path);
        QVERIFY(previous.open(QIODevice::ReadOnly));

        IniFile(m_path).writeString(QStringLiteral("s"), QStringLiteral("new"), QStringLiteral("2"));

        // The file was replaced by a complete new one, not rewritten in place: a reader
        // that had it open still sees the whole old content, and no temporary is left.
        QCOMPARE(previous.readAll(), QByteArray("[s]\r\nold=1\r\n"));
        QCOMPARE(readRaw(), QByteArray("[s]\r\nold=1\r\nnew=2\r\n"));
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("Russian.ini")});
    }

    void firstOccurrenceWins()
    {
        writeRaw("[s]\r\nk=first\r\nK=second\r\nother=x\r\n[S]\r\nk=third\r\nlate=y\r\n");
        IniFile ini(m_path);
        QCOMPARE(ini.readString(QStringLiteral("s"), QStringLiteral("k")), QStringLiteral("first"));
        QVERIFY(!ini.hasKey(QStringLiteral("s"), QStringLiteral("late")));
        QCOMPARE(ini.keys(QStringLiteral("s")), (QStringList{QStringLiteral("k"), QStringLiteral("other")}));

        ini.writeString(QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("new"));
        QCOMPARE(readRaw(),
                 QByteArray("[s]\r\nk=new\r\nK=second\r\nother=x\r\n[S]\r\nk=third\r\nlate=y\r\n"));
    }

    void keysOutsideSectionsAndCommentsAreNotKeys()
    {
        writeRaw("orphan=1\r\n[s]\r\n;k=commented\r\nnot a key\r\n=no name\r\nk=1\r\n");
        IniFile ini(m_path);
        QCOMPARE(ini.keys(QStringLiteral("s")), QStringList{QStringLiteral("k")});
        QVERIFY(!ini.hasKey(QString(), QStringLiteral("orphan")));
    }

    void deleteKeyRemovesItFromItsSectionOnly()
    {
        writeRaw("[a]\r\nk=1\r\nx=2\r\nK=3\r\n[b]\r\nk=4\r\n");
        IniFile ini(m_path);
        ini.deleteKey(QStringLiteral("A"), QStringLiteral("k"));
        QCOMPARE(readRaw(), QByteArray("[a]\r\nx=2\r\n[b]\r\nk=4\r\n"));
        QVERIFY(!ini.hasKey(QStringLiteral("a"), QStringLiteral("k")));
        QCOMPARE(ini.readInteger(QStringLiteral("b"), QStringLiteral("k"), 0), 4);
    }

    void editDeletesKeysAndSections()
    {
        writeRaw("[a]\r\nk=1\r\n[Notes]\r\nx=2\r\n; a comment\r\n[b]\r\nk=4\r\n[notes]\r\ny=3\r\n");
        IniEdit edit{IniFile(m_path)};
        edit.deleteKey(QStringLiteral("A"), QStringLiteral("k"));
        edit.deleteSection(QStringLiteral("NOTES"));
        edit.deleteSection(QStringLiteral("missing"));
        edit.writeString(QStringLiteral("c"), QStringLiteral("k"), QStringLiteral("5"));
        edit.Commit();
        QCOMPARE(readRaw(), QByteArray("[a]\r\n[b]\r\nk=4\r\n\r\n[c]\r\nk=5\r\n"));
        IniFile ini(m_path);
        QCOMPARE(ini.readInteger(QStringLiteral("b"), QStringLiteral("k"), 0), 4);
        QCOMPARE(ini.readInteger(QStringLiteral("c"), QStringLiteral("k"), 0), 5);
        QVERIFY(!ini.hasKey(QStringLiteral("notes"), QStringLiteral("y")));
    }

    void readIntegerTakesWholeNumbersOnly_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<int>("expected");
        QTest::newRow("positive") << QByteArray("12") << 12;
        QTest::newRow("negative with blanks") << QByteArray("  -1 ") << -1;
        QTest::newRow("quoted") << QByteArray("\" 7 \"") << 7;
        QTest::newRow("trailing letters") << QByteArray("12abc") << 99;
        QTest::newRow("empty") << QByteArray("") << 99;
        QTest::newRow("too large") << QByteArray("99999999999") << 99;
        QTest::newRow("fraction") << QByteArray("1.5") << 99;
    }
    void readIntegerTakesWholeNumbersOnly()
    {
        QFETCH(QByteArray, value);
        QFETCH(int, expected);
        writeRaw("[Vars]\r\nFormVersion=" + value + "\r\n");
        QCOMPARE(IniFile(m_path).readInteger(QStringLiteral("Vars"), QStringLiteral("FormVersion"), 99),
                 expected);
    }

    // An editor may save the file as UTF-8 with a byte-order mark: the file is read as
    // that text, and written back in Windows-1251 without the mark.
    void utf8FileWithByteOrderMark_isReadAsItsText_andWrittenBackInWindows1251()
    {
        writeRaw("\xEF\xBB\xBF[cp]\r\nPort=COM3\r\n[fmDOZEDIVMain]\r\nbRead_Caption=" +
                 QStringLiteral("Читать").toUtf8() + "\r\n");
        IniFile ini(m_path);
        QCOMPARE(ini.readString("cp", "Port"), QString("COM3"));
        QCOMPARE(ini.readString("fmDOZEDIVMain", "bRead_Caption"), QStringLiteral("Читать"));
        ini.writeString("cp", "BaudRate", "9600");
        QCOMPARE(readRaw(), "[cp]\r\nPort=COM3\r\nBaudRate=9600\r\n[fmDOZEDIVMain]\r\nbRead_Caption=" +
                                TextToCp1251(QStringLiteral("Читать")) + "\r\n");
    }

    // A series of changes reads the file once and replaces it once, with the file as
    // one write per value would have left it.
    void editWritesItsChangesWithOneReplace_asSingleWritesWould()
    {
        writeRaw("; comment\r\n[Vars]\r\nFormVersion=0\r\n\r\n[cp]\r\nPort=COM1\r\n");
        const QString singles = m_dir->filePath("singles.ini");
        QVERIFY(QFile::copy(m_path, singles));
        const QList<std::tuple<QString, QString, QString>> changes{{"Vars", "ShowCmd", "1"},
                                                                   {"cp", "Port", "COM2"},
                                                                   {"New", "Key", " blank "},
                                                                   {"vars", "Flags", "0"}};
        IniFile one(singles);
        IniEdit edit{IniFile(m_path)};
        for (const auto& [section, key, value] : changes) {
            one.writeString(section, key, value);
            edit.writeString(section, key, value);
        }
        QCOMPARE(edit.document().readString("new", "KEY"), QString(" blank "));
        QVERIFY(readRaw().startsWith("; comment\r\n[Vars]\r\nFormVersion=0\r\n\r\n")); // not written yet
        QVERIFY(!readRaw().contains("ShowCmd"));
        edit.Commit();
        QFile written(singles);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(readRaw(), written.readAll());
    }

    // An edit that cannot be written writes nothing, and one never committed writes
    // nothing either.
    void editThatCannotBeWritten_orIsNotCommitted_writesNothing()
    {
        QVERIFY(QDir(m_dir->path()).mkpath("folder.ini"));
        IniEdit edit{IniFile(m_dir->filePath("folder.ini"))};
        edit.writeString("s", "k", "v");
        QVERIFY_THROWS_EXCEPTION(OperatorError, edit.Commit());
        QVERIFY(QFileInfo(m_dir->filePath("folder.ini")).isDir());

        writeRaw("[s]\r\nk=1\r\n");
        {
            IniEdit abandoned{IniFile(m_path)};
            abandoned.writeString("s", "k", "2");
        }
        QCOMPARE(readRaw(), QByteArray("[s]\r\nk=1\r\n"));
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Russian.ini"});
    }
};

QTEST_APPLESS_MAIN(TestIniFile)
#include "tst_IniFile.moc"
