// ReadOrSeed, the rule of every translated text: a non-empty entry replaces the text,
// a missing or empty one is filled in with the text in use; every text comes back
// from the file exactly as it was written.

#include "LanguageFiles.h"

#include "i18n/LanguageFile.h"
#include "support/OperatorError.h"

#include <QTemporaryDir>
#include <QTest>

class TestLanguageFile : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    QString m_path;

    LanguageFile File() { return LanguageFile(IniFile(m_path), LanguageFiles::Section); }

    // One text through both runs of a pass, as a language component takes it.
    std::optional<QString> Take(const QString& key, const QString& current)
    {
        LanguageFile file = File();
        ReadOrSeed(file, key, current);
        file.StartApplying();
        return ReadOrSeed(file, key, current);
    }

private slots:
    void init()
    {
        m_path = m_dir.filePath(QStringLiteral("Russian.ini"));
        QFile::remove(m_path);
    }

    void missingFile_isCreatedWithTheTextInUse()
    {
        LanguageFile file = File();
        QCOMPARE(ReadOrSeed(file, "bRead_Caption", "Прочитать"), std::nullopt);
        QVERIFY(!QFile::exists(m_path)); // the finding run writes nothing
        file.StartApplying();
        QCOMPARE(LanguageFiles::Bytes(m_path),
                 QByteArray("[fmDOZEDIVMain]\r\nbRead_Caption=\xcf\xf0\xee\xf7\xe8\xf2\xe0\xf2\xfc\r\n"));
        // The applying run shows the text the file now holds, the one on screen.
        QCOMPARE(ReadOrSeed(file, "bRead_Caption", "Прочитать"), std::optional<QString>("Прочитать"));
    }

    void entry_replacesTheTextAndWritesNothing()
    {
        LanguageFiles::Write(m_path, {{"bRead_Caption", "Read"}});
        const quint64 before = LanguageFiles::Identity(m_path);
        QCOMPARE(Take("BREAD_caption", "Прочитать"), std::optional<QString>("Read"));
        QCOMPARE(LanguageFiles::Identity(m_path), before);
    }

    void emptyEntry_isOverwrittenWithTheTextInUse()
    {
        LanguageFiles::Write(m_path, {{"Str15", ""}, {"Str1", "Key rewritten"}});
        Take("Str15", "Установите настройки COM-порта!");
        QCOMPARE(LanguageFiles::Keys(m_path), QStringList({"Str15", "Str1"}));
        QCOMPARE(LanguageFiles::Value(m_path, "Str15"), QString("Установите настройки COM-порта!"));
    }

    void emptyText_overAnEmptyEntry_leavesTheFileAlone()
    {
        LanguageFiles::Write(m_path, {{"lMess_Caption", ""}});
        const quint64 before = LanguageFiles::Identity(m_path);
        QCOMPARE(Take("lMess_Caption", ""), std::nullopt);
        QCOMPARE(LanguageFiles::Identity(m_path), before);
        // A missing key is still added.
        QCOMPARE(Take("lMessService_Caption", ""), std::nullopt);
        QCOMPARE(LanguageFiles::Keys(m_path), QStringList({"lMess_Caption", "lMessService_Caption"}));
    }

    // However many entries a pass fills in, the file is written once.
    void entriesOfAPass_areWrittenWithOneReplace()
    {
        LanguageFiles::Write(m_path, {{"bRead_Caption", "Read"}});
        LanguageFile file = File();
        for (int n = 0; n < 50; ++n)
            ReadOrSeed(file, QString("Str%1").arg(n), QString("text %1").arg(n));
        const quint64 before = LanguageFiles::Identity(m_path);
        file.StartApplying();
        QVERIFY(LanguageFiles::Identity(m_path) != before);
        const quint64 written = LanguageFiles::Identity(m_path);
        for (int n = 0; n < 50; ++n)
            QCOMPARE(ReadOrSeed(file, QString("Str%1").arg(n), QString("text %1").arg(n)),
                     std::optional<QString>(QString("text %1").arg(n)));
        QCOMPARE(LanguageFiles::Identity(m_path), written);
        QCOMPARE(LanguageFiles::Keys(m_path).size(), 51);
    }

    void texts_comeBackExactly_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("catalog 39") << " и инкрементирован новый";
        QTest::newRow("catalog 40") << " и сгенерирован новый";
        QTest::newRow("catalog 53") << "  Отменить смену МК";
        QTest::newRow("catalog 55") << "  Сменить мастер-ключ";
        QTest::newRow("keys tab") << " Ключи   ";
        QTest::newRow("cyfral tab") << " Цифрал";
        QTest::newRow("service tab") << "Сервис ";
        QTest::newRow("line break") << "Первая строка\nвторая\r\nтретья";
        QTest::newRow("tab and blanks") << "\t a \t";
        QTest::newRow("quoted") << "\"в кавычках\"";
        QTest::newRow("equals signs") << "a=b=c";
        QTest::newRow("backslashes") << "C:\\new\\report \\n";
        QTest::newRow("semicolon") << "; not a comment";
    }
    void texts_comeBackExactly()
    {
        QFETCH(QString, text);
        QCOMPARE(Take("Text", text), std::optional<QString>(text));
        QCOMPARE(Take("Text", "something else"), std::optional<QString>(text));
    }

    void unwritableFile_failsWithItsFullPath()
    {
        QVERIFY(QDir(m_dir.path()).mkpath("English.ini"));
        const QString path = m_dir.filePath("English.ini");
        LanguageFile file(IniFile(path), LanguageFiles::Section);
        QCOMPARE(ReadOrSeed(file, "Str1", "Ключ перезаписан"), std::nullopt);
        file.StartApplying();
        try {
            ReadOrSeed(file, "Str1", "Ключ перезаписан");
            QFAIL("the write did not fail");
        } catch (const OperatorError& error) {
            QCOMPARE(error.text(), "Unable to write to " + QDir::toNativeSeparators(path));
        }
    }
};

QTEST_APPLESS_MAIN(TestLanguageFile)
#include "tst_language_file.moc"
