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

    LanguageFile File() { return LanguageFile{IniFile(m_path), LanguageFiles::Section}; }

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
        QCOMPARE(LanguageFiles::Bytes(m_path),
                 QByteArray("[fmDOZEDIVMain]\r\nbRead_Caption=\xcf\xf0\xee\xf7\xe8\xf2\xe0\xf2\xfc\r\n"));
    }

    void entry_replacesTheTextAndWritesNothing()
    {
        LanguageFiles::Write(m_path, {{"bRead_Caption", "Read"}});
        const quint64 before = LanguageFiles::Identity(m_path);
        LanguageFile file = File();
        QCOMPARE(ReadOrSeed(file, "BREAD_caption", "Прочитать"), std::optional<QString>("Read"));
        QCOMPARE(LanguageFiles::Identity(m_path), before);
    }

    void emptyEntry_isOverwrittenWithTheTextInUse()
    {
        LanguageFiles::Write(m_path, {{"Str15", ""}, {"Str1", "Key rewritten"}});
        LanguageFile file = File();
        QCOMPARE(ReadOrSeed(file, "Str15", "Установите настройки COM-порта!"), std::nullopt);
        QCOMPARE(LanguageFiles::Keys(m_path), QStringList({"Str15", "Str1"}));
        QCOMPARE(LanguageFiles::Value(m_path, "Str15"), QString("Установите настройки COM-порта!"));
    }

    void emptyText_overAnEmptyEntry_leavesTheFileAlone()
    {
        LanguageFiles::Write(m_path, {{"lMess_Caption", ""}});
        const quint64 before = LanguageFiles::Identity(m_path);
        LanguageFile file = File();
        QCOMPARE(ReadOrSeed(file, "lMess_Caption", ""), std::nullopt);
        QCOMPARE(LanguageFiles::Identity(m_path), before);
        // A missing key is still added.
        QCOMPARE(ReadOrSeed(file, "lMessService_Caption", ""), std::nullopt);
        QCOMPARE(LanguageFiles::Keys(m_path), QStringList({"lMess_Caption", "lMessService_Caption"}));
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
        LanguageFile file = File();
        QCOMPARE(ReadOrSeed(file, "Text", text), std::nullopt);
        QCOMPARE(ReadOrSeed(file, "Text", "something else"), std::optional<QString>(text));
    }

    void unwritableFile_failsWithItsFullPath()
    {
        QVERIFY(QDir(m_dir.path()).mkpath("English.ini"));
        const QString path = m_dir.filePath("English.ini");
        LanguageFile file{IniFile(path), LanguageFiles::Section};
        try {
            ReadOrSeed(file, "bRead_Caption", "Прочитать");
            QFAIL("the write did not fail");
        } catch (const OperatorError& error) {
            QCOMPARE(error.text(), "Unable to write to " + QDir::toNativeSeparators(path));
        }
    }
};

QTEST_APPLESS_MAIN(TestLanguageFile)
#include "tst_language_file.moc"
