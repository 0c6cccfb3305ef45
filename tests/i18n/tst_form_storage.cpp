// FormStorage on the real window design with its language components: what a save
// writes, what a restore takes back (placement, the two write options, the key-type
// preferences, the language), how unusable values are read, and when nothing is
// restored or saved.

#include "LanguageFiles.h"
#include "TranslatedWindow.h"

#include "app/FormStorage.h"
#include "support/OperatorError.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString Vars = QStringLiteral("Vars");

// The window with its settings store, as the program has it after start-up.
struct StoredWindow : TranslatedWindow
{
    StoredWindow(const QString& programDir, const QString& settingsFile) : TranslatedWindow(programDir)
    {
        StoredComponents stored;
        stored.cbAutoWrite = get<QCheckBox>("cbAutoWrite");
        stored.cbEraseBeforeWrite = get<QCheckBox>("cbEraseBeforeWrite");
        stored.rgCyfralType = get<RadioGroup>("rgCyfralType");
        stored.rgMetacomType = get<RadioGroup>("rgMetacomType");
        stored.smlFormLangRes = form;
        stored.smlMenuLangRes = menu;
        stored.smlMsgLangRes = messages;
        stored.rbLang = rbLang;
        stored.rbLangClick = [this] {
            ++languageClicks;
            languageSwitch->rbLangClick();
        };
        storage = std::make_unique<FormStorage>(window, stored, settingsFile);
    }

    bool autoWrite() { return get<QCheckBox>("cbAutoWrite")->isChecked(); }
    bool eraseBeforeWrite() { return get<QCheckBox>("cbEraseBeforeWrite")->isChecked(); }
    int cyfralType() { return get<RadioGroup>("rgCyfralType")->itemIndex(); }
    int metacomType() { return get<RadioGroup>("rgMetacomType")->itemIndex(); }
    QString keysTab()
    {
        auto* tabs = get<QTabWidget>("PageControl");
        return tabs->tabText(0);
    }

    std::unique_ptr<FormStorage> storage;
    int languageClicks = 0;
};

} // namespace

class TestFormStorage : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_firstRun;
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_settings;

    std::unique_ptr<StoredWindow> Start()
    {
        auto w = std::make_unique<StoredWindow>(m_dir->path(), m_settings);
        w->storage->Restore();
        return w;
    }
    void WriteSettings(const QList<std::pair<QString, QString>>& values)
    {
        IniFile ini(m_settings);
        for (const auto& [key, value] : values)
            ini.writeString(Vars, key, value);
    }
    QString Setting(const QString& key) const { return IniFile(m_settings).readString(Vars, key); }
    void InstallEnglish()
    {
        QVERIFY(QFile::copy(LanguageFiles::ShippedEnglishIni(), m_dir->filePath("English.ini")));
    }

private slots:
    // Every test starts where a first run left the program folder: with the
    // Russian.ini that building the window wrote.
    void initTestCase() { TranslatedWindow firstRun(m_firstRun.path()); }
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_settings = m_dir->filePath("krv-b7.ini");
        QVERIFY(QFile::copy(m_firstRun.filePath("Russian.ini"), m_dir->filePath("Russian.ini")));
    }

    void firstRun_keepsDesignDefaults_andSavesEveryKeyInOrder()
    {
        auto w = Start();
        QVERIFY(w->storage->restored());
        QVERIFY(w->autoWrite());
        QVERIFY(!w->eraseBeforeWrite());
        QCOMPARE(w->cyfralType(), 0);
        QCOMPARE(w->metacomType(), 0);
        QCOMPARE(w->rbLang->itemIndex(), 0);
        // No stored file names: the title keeps its version until the next run.
        QCOMPARE(w->window.windowTitle(), QString("KRV-B7 v.2.0"));
        QVERIFY(!QFile::exists(m_settings));

        w->window.setGeometry(40, 50, 700, 500);
        w->storage->SaveOnClose();
        QCOMPARE(
            IniFile(m_settings).keys(Vars),
            QStringList({"FormVersion", "Flags", "ShowCmd", "PixelsPerInch", "MinMaxPos", "NormPos",
                         "Visible", "cbAutoWrite_Checked", "cbEraseBeforeWrite_Checked",
                         "rgCyfralType_ItemIndex", "rgMetacomType_ItemIndex", "smlFormLangRes_LangFileName",
                         "smlMenuLangRes_LangFileName", "smlMsgLangRes_LangFileName", "rbLang_ItemIndex"}));
        const QList<std::pair<QString, QString>> expected{
            {"FormVersion", "0"},
            {"Flags", "0"},
            {"ShowCmd", "1"},
            {"PixelsPerInch", QString::number(w->window.logicalDpiY())},
            {"NormPos", "40,50,740,550"},
            {"Visible", "0"},
            {"cbAutoWrite_Checked", "True"},
            {"cbEraseBeforeWrite_Checked", "False"},
            {"rgCyfralType_ItemIndex", "0"},
            {"rgMetacomType_ItemIndex", "0"},
            {"smlFormLangRes_LangFileName", "Russian.ini"},
            {"smlMenuLangRes_LangFileName", "Russian.ini"},
            {"smlMsgLangRes_LangFileName", "Russian.ini"},
            {"rbLang_ItemIndex", "0"},
        };
        for (const auto& [key, value] : expected)
            QCOMPARE(Setting(key), value);
    }

    void save_runsOnce_andOnlyAfterARestore()
    {
        {
            StoredWindow never(m_dir->path(), m_settings);
            never.storage->SaveOnClose();
            never.storage->SaveOnDestroy();
            QVERIFY(!never.storage->saved());
        }
        QVERIFY(!QFile::exists(m_settings));

        auto w = Start();
        w->storage->SaveOnClose();
        w->get<QCheckBox>("cbAutoWrite")->setChecked(false);
        w->storage->SaveOnDestroy();
        QVERIFY(w->storage->saved());
        QCOMPARE(Setting("Visible"), QString("0"));
        QCOMPARE(Setting("cbAutoWrite_Checked"), QString("True"));

        auto destroyed = Start();
        destroyed->storage->SaveOnDestroy();
        QCOMPARE(Setting("Visible"), QString("1"));
    }

    void settings_surviveARestart()
    {
        InstallEnglish();
        {
            auto w = Start();
            w->get<QCheckBox>("cbAutoWrite")->setChecked(false);
            w->get<QCheckBox>("cbEraseBeforeWrite")->setChecked(true);
            w->get<RadioGroup>("rgCyfralType")->setItemIndex(2);
            w->get<RadioGroup>("rgMetacomType")->setItemIndex(1);
            w->selectLanguage(1);
            w->window.setGeometry(30, 40, 720, 560);
            w->window.setWindowState(Qt::WindowMaximized);
            w->storage->SaveOnClose();
        }
        QCOMPARE(Setting("ShowCmd"), QString("3"));
        auto w = Start();
        QVERIFY(!w->autoWrite());
        QVERIFY(w->eraseBeforeWrite());
        QCOMPARE(w->cyfralType(), 2);
        QCOMPARE(w->metacomType(), 1);
        QCOMPARE(w->rbLang->itemIndex(), 1);
        QCOMPARE(w->form->LangFileName(), QString("English.ini"));
        QCOMPARE(w->messages->LangFileName(), QString("English.ini"));
        QCOMPARE(w->keysTab(), QString(" Keys   "));
        QCOMPARE(w->pm->actions().at(0)->text(), QString("Load the selected entry"));
        QCOMPARE(MessageText(w->messages->MsgList(), 67), QString("Key read!"));
        QVERIFY(w->window.windowState() & Qt::WindowMaximized);
        w->window.setWindowState(Qt::WindowNoState);
        QCOMPARE(w->window.geometry(), QRect(30, 40, 720, 560));
        // The stored choice differs from the design's, so its click handler ran.
        QCOMPARE(w->languageClicks, 1);
    }

    void restore_takesTheTitleFromTheLanguageFile()
    {
        {
            Start()->storage->SaveOnClose();
        }
        auto w = Start();
        QCOMPARE(w->window.windowTitle(), QString("KRV-B7"));
        QCOMPARE(w->get<QPushButton>("bOpenClose")->text(), QString("Включить"));
    }

    void negativeFormVersion_restoresNothing_butTheNextCloseSaves()
    {
        WriteSettings({{"FormVersion", "-1"},
                       {"ShowCmd", "3"},
                       {"NormPos", "10,10,600,500"},
                       {"cbAutoWrite_Checked", "False"},
                       {"rgCyfralType_ItemIndex", "2"},
                       {"smlFormLangRes_LangFileName", "English.ini"},
                       {"rbLang_ItemIndex", "1"}});
        StoredWindow w(m_dir->path(), m_settings);
        const QRect centred = w.window.geometry();
        w.storage->Restore();
        QCOMPARE(w.window.geometry(), centred);
        QCOMPARE(w.window.windowState(), Qt::WindowNoState);
        QVERIFY(w.autoWrite());
        QCOMPARE(w.cyfralType(), 0);
        QCOMPARE(w.form->LangFileName(), QString("Russian.ini"));
        QCOMPARE(w.rbLang->itemIndex(), 0);
        QVERIFY(!QFile::exists(m_dir->filePath("English.ini")));
        w.storage->SaveOnClose();
        QCOMPARE(Setting("FormVersion"), QString("0"));
    }

    void otherScreenResolution_keepsTheDesignPlacement_butAppliesTheRest()
    {
        StoredWindow w(m_dir->path(), m_settings);
        WriteSettings({{"PixelsPerInch", QString::number(w.window.logicalDpiY() + 24)},
                       {"ShowCmd", "3"},
                       {"MinMaxPos", "-1,-1,-1,-1"},
                       {"NormPos", "10,10,600,500"},
                       {"cbEraseBeforeWrite_Checked", "True"},
                       {"rgMetacomType_ItemIndex", "1"}});
        const QRect centred = w.window.geometry();
        w.storage->Restore();
        QVERIFY(w.window.windowState() & Qt::WindowMaximized);
        w.window.setWindowState(Qt::WindowNoState);
        QCOMPARE(w.window.geometry(), centred);
        QVERIFY(w.eraseBeforeWrite());
        QCOMPARE(w.metacomType(), 1);
    }

    void placement_data()
    {
        QTest::addColumn<QString>("normPos");
        QTest::addColumn<QString>("showCmd");
        QTest::addColumn<QString>("flags");
        QTest::addColumn<QRect>("geometry"); // null: the design placement, 744 x 610 at 0,0
        QTest::addColumn<int>("state");
        QTest::newRow("normal") << "20,30,620,530"
                                << "1"
                                << "0" << QRect(20, 30, 600, 500) << int(Qt::WindowNoState);
        QTest::newRow("other show state") << "20,30,620,530"
                                          << "9"
                                          << "0" << QRect(20, 30, 600, 500) << int(Qt::WindowNoState);
        QTest::newRow("minimised") << "20,30,620,530"
                                   << "2"
                                   << "0" << QRect(20, 30, 600, 500) << int(Qt::WindowMinimized);
        QTest::newRow("minimised, shown minimised")
            << "20,30,620,530"
            << "6"
            << "0" << QRect(20, 30, 600, 500) << int(Qt::WindowMinimized);
        QTest::newRow("minimised from maximised")
            << "20,30,620,530"
            << "7"
            << "2" << QRect(20, 30, 600, 500) << int(Qt::WindowMinimized | Qt::WindowMaximized);
        QTest::newRow("two numbers keep the other edges")
            << "20,30"
            << "1"
            << "0" << QRect(20, 30, 724, 580) << int(Qt::WindowNoState);
        QTest::newRow("unreadable numbers keep their edges")
            << "x,y,620,530"
            << "1"
            << "0" << QRect(0, 0, 620, 530) << int(Qt::WindowNoState);
        QTest::newRow("no size") << "300,300,300,300"
                                 << "1"
                                 << "0" << QRect() << int(Qt::WindowNoState);
        QTest::newRow("off every screen") << "20000,20000,20600,20500"
                                          << "1"
                                          << "0" << QRect() << int(Qt::WindowNoState);
    }
    void placement()
    {
        QFETCH(QString, normPos);
        QFETCH(QString, showCmd);
        QFETCH(QString, flags);
        QFETCH(QRect, geometry);
        QFETCH(int, state);
        WriteSettings({{"NormPos", normPos}, {"ShowCmd", showCmd}, {"Flags", flags}});
        StoredWindow w(m_dir->path(), m_settings);
        QCOMPARE(w.window.geometry(), QRect(0, 0, 744, 610));
        w.storage->Restore();
        QCOMPARE(int(w.window.windowState()), state);
        w.window.setWindowState(Qt::WindowNoState);
        QCOMPARE(w.window.geometry(), geometry.isNull() ? QRect(0, 0, 744, 610) : geometry);
    }

    void checkBoxes_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("autoWrite");
        QTest::newRow("lower-case false unchecks") << "false" << false;
        QTest::newRow("mixed case") << "FaLsE" << false;
        QTest::newRow("no leaves it") << "no" << true;
        QTest::newRow("zero leaves it") << "0" << true;
        QTest::newRow("empty leaves it") << "" << true;
        QTest::newRow("true") << "TRUE" << true;
    }
    void checkBoxes()
    {
        QFETCH(QString, stored);
        QFETCH(bool, autoWrite);
        WriteSettings({{"cbAutoWrite_Checked", stored}, {"cbEraseBeforeWrite_Checked", "true"}});
        auto w = Start();
        QCOMPARE(w->autoWrite(), autoWrite);
        QVERIFY(w->eraseBeforeWrite());
    }

    void itemIndexes_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("cyfralType");
        QTest::newRow("item") << "1" << 1;
        QTest::newRow("blanks") << " 2 " << 2;
        QTest::newRow("not a number becomes 0") << "second" << 0;
        QTest::newRow("empty becomes 0") << "" << 0;
        QTest::newRow("beyond the list is ignored") << "3" << 2;
        QTest::newRow("no selection is ignored") << "-1" << 2;
    }
    void itemIndexes()
    {
        QFETCH(QString, stored);
        QFETCH(int, cyfralType);
        WriteSettings({{"rgCyfralType_ItemIndex", stored}});
        StoredWindow w(m_dir->path(), m_settings);
        w.get<RadioGroup>("rgCyfralType")->setItemIndex(2);
        w.storage->Restore();
        QCOMPARE(w.cyfralType(), cyfralType);
        QCOMPARE(w.metacomType(), 0);
    }

    void languageFileNames_areTrimmedAndKeptInTheProgramFolder_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("name");
        QTest::newRow("blanks") << "  English.ini  "
                                << "English.ini";
        QTest::newRow("relative path out") << "../../English.ini"
                                           << "English.ini";
        QTest::newRow("windows path") << "C:\\Windows\\English.ini"
                                      << "English.ini";
        QTest::newRow("absolute path") << "/tmp/English.ini"
                                       << "English.ini";
        QTest::newRow("only a folder is ignored") << "../"
                                                  << "Russian.ini";
        QTest::newRow("parent folder is ignored") << ".."
                                                  << "Russian.ini";
        QTest::newRow("empty is ignored") << ""
                                          << "Russian.ini";
    }
    void languageFileNames_areTrimmedAndKeptInTheProgramFolder()
    {
        QFETCH(QString, stored);
        QFETCH(QString, name);
        InstallEnglish();
        WriteSettings({{"smlFormLangRes_LangFileName", stored},
                       {"smlMenuLangRes_LangFileName", stored},
                       {"smlMsgLangRes_LangFileName", stored}});
        auto w = Start();
        for (TsmlLangRes* component : {static_cast<TsmlLangRes*>(w->form), static_cast<TsmlLangRes*>(w->menu),
                                       static_cast<TsmlLangRes*>(w->messages)}) {
            QCOMPARE(component->LangFileName(), name);
            QCOMPARE(component->LangFilePath(), m_dir->filePath(name));
        }
        QCOMPARE(w->keysTab(), name == "English.ini" ? QString(" Keys   ") : QString(" Ключи   "));
    }

    void storedFileNames_translateInTheOrderWindowMenuMessages()
    {
        WriteSettings({{"smlFormLangRes_LangFileName", "Deutsch.ini"},
                       {"smlMenuLangRes_LangFileName", "Deutsch.ini"},
                       {"smlMsgLangRes_LangFileName", "Deutsch.ini"}});
        auto w = Start();
        const QStringList keys = LanguageFiles::Keys(m_dir->filePath("Deutsch.ini"));
        QCOMPARE(keys.first(), QString("fmDOZEDIVMain_FontName"));
        QCOMPARE(keys.indexOf("N1_Caption") + 1, keys.indexOf("Str0"));
        QCOMPARE(keys.last(), QString("Str3"));
        QCOMPARE(LanguageFiles::Value(m_dir->filePath("Deutsch.ini"), "fmDOZEDIVMain_Caption"),
                 QString("KRV-B7 v.2.0"));
        QCOMPARE(w->languageClicks, 0);
    }

    void changedLanguageChoice_runsTheClickHandler()
    {
        InstallEnglish();
        WriteSettings({{"rbLang_ItemIndex", "1"}});
        auto w = Start();
        QCOMPARE(w->languageClicks, 1);
        QCOMPARE(w->rbLang->itemIndex(), 1);
        QCOMPARE(w->form->LangFileName(), QString("English.ini"));
        QCOMPARE(w->menu->LangFileName(), QString("English.ini"));
        QCOMPARE(w->messages->LangFileName(), QString("English.ini"));
        QCOMPARE(w->keysTab(), QString(" Keys   "));
    }

    void unwritableLanguageFile_duringTheRestore_isSwallowed_andStartUpGoesOn()
    {
        InstallEnglish();
        const QString partial = LanguageFiles::CreateUnwritable(QDir(m_dir->path()),
                                                                {{"fmDOZEDIVMain_FontName", "Arial"},
                                                                 {"fmDOZEDIVMain_FontSize", "9"},
                                                                 {"fmDOZEDIVMain_Caption", "KRV-B7 (test)"}});
        QVERIFY(!partial.isEmpty());
        QVERIFY(QDir(m_dir->path()).mkpath("Broken.ini"));
        WriteSettings({{"smlFormLangRes_LangFileName", partial},
                       {"smlMenuLangRes_LangFileName", "Broken.ini"},
                       {"smlMsgLangRes_LangFileName", "English.ini"},
                       {"rbLang_ItemIndex", "1"}});
        StoredWindow w(m_dir->path(), m_settings);
        // rbLang's own signal is held back during the restore: nothing reaches the
        // window's error box.
        int signalled = 0;
        QObject::connect(w.rbLang, &RadioGroup::itemIndexChanged, [&signalled] { ++signalled; });
        w.storage->Restore();
        QVERIFY(w.storage->restored());
        QCOMPARE(signalled, 0);
        QCOMPARE(w.form->LangFileName(), QString("English.ini")); // the click came later
        QCOMPARE(w.languageClicks, 1);
        QCOMPARE(MessageText(w.messages->MsgList(), 67), QString("Key read!"));
    }

    void unwritableLanguageFile_skipsTheRestOfThatPass()
    {
        const QString partial = LanguageFiles::CreateUnwritable(QDir(m_dir->path()),
                                                                {{"fmDOZEDIVMain_FontName", "Arial"},
                                                                 {"fmDOZEDIVMain_FontSize", "9"},
                                                                 {"fmDOZEDIVMain_Caption", "KRV-B7 (test)"}});
        WriteSettings({{"smlFormLangRes_LangFileName", partial}, {"rgCyfralType_ItemIndex", "2"}});
        auto w = Start();
        QCOMPARE(w->form->LangFileName(), partial);
        QCOMPARE(w->window.windowTitle(), QString("KRV-B7 (test)"));
        QCOMPARE(w->keysTab(), QString(" Ключи   "));
        QCOMPARE(w->cyfralType(), 2);
    }

    void unwritableSettingsFile_failsTheSaveWithItsPath()
    {
        QVERIFY(QDir(m_dir->path()).mkpath("krv-b7.ini"));
        auto w = Start();
        try {
            w->storage->SaveOnClose();
            QFAIL("the save did not fail");
        } catch (const OperatorError& error) {
            QCOMPARE(error.text(), "Unable to write to " + QDir::toNativeSeparators(m_settings));
        }
        // One attempt per run: the destruction does not try again.
        w->storage->SaveOnDestroy();
    }
};

QTEST_MAIN(TestFormStorage)
#include "tst_form_storage.moc"
