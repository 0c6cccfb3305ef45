// The language components on the real window design: what a first start writes into
// a new language file and in which order, switching languages with and without a
// language file, entries the window cannot use, the font, the owner rule, and the
// failure to write a language file.

#include "LanguageFiles.h"
#include "TranslatedWindow.h"
#include "support/ui/Components.h"

#include "i18n/ComponentTexts.h"
#include "support/OperatorError.h"

#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Every text the window shows, by key, in design order.
QMap<QString, QString> ScreenTexts(TranslatedWindow& w)
{
    QMap<QString, QString> texts;
    texts["font"] = w.window.font().family() + " " + QString::number(w.window.font().pointSize());
    for (QObject* c : Components::InDesignOrder(&w.window)) {
        if (const auto caption = ComponentTexts::Text(c, "Caption"))
            texts[c->objectName() + "_Caption"] = *caption;
        if (const auto items = ComponentTexts::Lines(c, "Items"))
            texts[c->objectName() + "_Items"] = items->join('|');
    }
    for (QAction* item : w.pm->actions())
        texts[item->objectName() + "_Caption"] = item->text();
    texts["catalog"] = w.messages->MsgList().lines().join('|');
    return texts;
}

QString TabText(TranslatedWindow& w, const char* page)
{
    auto* tabs = w.get<QTabWidget>("PageControl");
    return tabs->tabText(tabs->indexOf(w.get<QWidget>(page)));
}

QString Caption(TranslatedWindow& w, const char* name)
{
    return ComponentTexts::Text(w.get<QObject>(name), "Caption").value_or("<none>");
}

QStringList CatalogKeys()
{
    QStringList keys;
    for (const QString& line : TsmlMsgList::BuiltInLines())
        keys << line.section('=', 0, 0);
    return keys;
}

} // namespace

class TestLanguageComponents : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_firstRun;
    std::unique_ptr<QTemporaryDir> m_dir;
    QString path(const QString& name) const { return m_dir->filePath(name); }

private slots:
    // Tests start where a first run left the program folder, with the Russian.ini that
    // building the window wrote; those about the first run remove it.
    void initTestCase() { TranslatedWindow firstRun(m_firstRun.path()); }
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(QFile::copy(m_firstRun.filePath("Russian.ini"), path("Russian.ini")));
    }

    void firstStart_writesEveryTextIntoANewFileInDesignOrder()
    {
        QVERIFY(QFile::remove(path("Russian.ini")));
        TranslatedWindow w(m_dir->path());
        const QStringList keys = LanguageFiles::Keys(path("Russian.ini"));

        // The font, the window caption, then the components in design order.
        QCOMPARE(keys.mid(0, 7),
                 QStringList({"fmDOZEDIVMain_FontName", "fmDOZEDIVMain_FontSize", "fmDOZEDIVMain_Caption",
                              "tsKeys_Caption", "bOpenClose_Caption", "bOption_Caption", "lState_Caption"}));
        const QStringList inOrder{"lb4_Caption",
                                  "bRead_Caption",
                                  "cbAutoWrite_Caption",
                                  "lMakedKeysCount_Caption",
                                  "rg02_Caption",
                                  "rg02_Items[0]",
                                  "rg02_Items[1]",
                                  "rg04_Items[2]",
                                  "lMess_Caption",
                                  "bCreateOrder_Caption",
                                  "tsOrder_Caption",
                                  "frPreview_Caption",
                                  "tsService_Caption",
                                  "bChangeMasterKey_Caption",
                                  "lAllWrite_Caption",
                                  "rbLang_Caption",
                                  "rbLang_Items[0]",
                                  "rbLang_Items[1]",
                                  "cbDelFromOrders_Caption",
                                  "lMessService_Caption",
                                  "tsNotepad_Caption",
                                  "tsCyf_Caption",
                                  "lDescriptionTitle_Caption",
                                  "bPrintCyfral_Caption",
                                  "tsTerminal_Caption",
                                  "SpeedButton3_Caption",
                                  "tsInfo_Caption"};
        qsizetype previous = -1;
        for (const QString& key : inOrder) {
            const qsizetype at = keys.indexOf(key);
            QVERIFY2(at > previous, qPrintable(key));
            previous = at;
        }
        // Then the two menu items and the 53 catalog lines in catalog order.
        const qsizetype menuAt = keys.indexOf("ppReadCurrentToBuff_Caption");
        QCOMPARE(menuAt, previous + 1);
        QCOMPARE(keys.at(menuAt + 1), QString("N1_Caption"));
        QCOMPARE(keys.mid(menuAt + 2), CatalogKeys());

        // Components without texts of their own get no entries.
        for (const char* name : {"PageControl", "pTop", "ComLed1", "Edit1", "gr", "lLimit", "pm", "nbInsert",
                                 "RxSplitter1", "DBMemo1", "reInfo", "smlMsgLangRes", "smlFormLangRes"})
            QVERIFY2(!keys.contains(QString(name) + "_Caption"), name);

        const QString file = path("Russian.ini");
        QCOMPARE(LanguageFiles::Value(file, "fmDOZEDIVMain_FontName"), QString("MS Sans Serif"));
        QCOMPARE(LanguageFiles::Value(file, "fmDOZEDIVMain_FontSize"), QString("8"));
        QCOMPARE(LanguageFiles::Value(file, "fmDOZEDIVMain_Caption"), QString("KRV-B7"));
        QCOMPARE(LanguageFiles::Value(file, "tsKeys_Caption"), QString(" Ключи   "));
        QCOMPARE(LanguageFiles::Value(file, "rg04_Items[2]"), QString("Cyfral-3"));
        QCOMPARE(LanguageFiles::Value(file, "Str39"), QString(" и инкрементирован новый"));
        QVERIFY(LanguageFiles::Bytes(file).contains("tsKeys_Caption=\" \xca\xeb\xfe\xf7\xe8   \""));

        // The window shows its design texts.
        QCOMPARE(w.window.windowTitle(), QString("KRV-B7 v.2.0"));
        QCOMPARE(TabText(w, "tsKeys"), QString(" Ключи   "));
        QCOMPARE(Caption(w, "bRead"), QString("Прочитать"));
        QCOMPARE(w.messages->MsgList().lines(), TsmlMsgList::BuiltInLines());
    }

    void completeFile_isReadWithoutWriting()
    {
        {
            TranslatedWindow first(m_dir->path());
        }
        const quint64 before = LanguageFiles::Identity(path("Russian.ini"));
        TranslatedWindow w(m_dir->path());
        w.selectLanguage(0);
        QCOMPARE(LanguageFiles::Identity(path("Russian.ini")), before);
    }

    void textsWithBlanksAndLineBreaks_comeBackFromTheFile()
    {
        TranslatedWindow w(m_dir->path());
        // A text with a line break on screen, over an empty entry, goes into the file.
        auto* note = w.get<QLabel>("lMakedKeys");
        note->setText("  две\nстроки  ");
        LanguageFiles::Write(path("Russian.ini"), {{"lMakedKeys_Caption", ""}});
        w.form->ApplyLanguage();

        auto* tabs = w.get<QTabWidget>("PageControl");
        for (int i = 0; i < tabs->count(); ++i)
            tabs->setTabText(i, "changed");
        note->setText("changed");
        w.form->ApplyLanguage();
        QCOMPARE(note->text(), QString("  две\nстроки  "));
        QCOMPARE(TabText(w, "tsKeys"), QString(" Ключи   "));
        QCOMPARE(TabText(w, "tsCyf"), QString(" Цифрал"));
        QCOMPARE(TabText(w, "tsService"), QString("Сервис "));

        // A change to the catalog from outside translates it again at once.
        TsmlMsgList& catalog = w.messages->MsgList();
        for (int n : {39, 40, 53, 55})
            catalog.setTextAt(catalog.lines().indexOf(QRegularExpression(QString("^Str%1=.*").arg(n))),
                              "changed");
        QCOMPARE(catalog.lines(), TsmlMsgList::BuiltInLines());
        QCOMPARE(MessageText(catalog, 55), QString("  Сменить мастер-ключ"));
    }

    void englishWithoutFile_isCreatedAsACopyOfTheScreen()
    {
        TranslatedWindow w(m_dir->path());
        const QMap<QString, QString> before = ScreenTexts(w);
        w.selectLanguage(1);

        QCOMPARE(ScreenTexts(w), before);
        QCOMPARE(w.form->LangFileName(), QString("English.ini"));
        QCOMPARE(w.menu->LangFileName(), QString("English.ini"));
        QCOMPARE(w.messages->LangFileName(), QString("English.ini"));
        // The title now carries the version, so only that entry differs from the first start.
        QByteArray english = LanguageFiles::Bytes(path("English.ini"));
        QVERIFY(english.contains("fmDOZEDIVMain_Caption=KRV-B7 v.2.0\r\n"));
        english.replace("fmDOZEDIVMain_Caption=KRV-B7 v.2.0", "fmDOZEDIVMain_Caption=KRV-B7");
        QCOMPARE(english, LanguageFiles::Bytes(path("Russian.ini")));
    }

    void englishWithEditedEntries_showsThem_andRussianComesBack()
    {
        TranslatedWindow w(m_dir->path());
        const QMap<QString, QString> russian = ScreenTexts(w);
        LanguageFiles::Write(path("English.ini"), {{"fmDOZEDIVMain_FontName", "DejaVu Sans"},
                                                   {"fmDOZEDIVMain_FontSize", "10"},
                                                   {"fmDOZEDIVMain_Caption", "KRV-B7 duplicator"},
                                                   {"tsKeys_Caption", " Keys   "},
                                                   {"bRead_Caption", "Read"},
                                                   {"frPreview_Caption", "Preview"},
                                                   {"rbLang_Items[0]", "Russian (built in)"},
                                                   {"ppReadCurrentToBuff_Caption", "Load the selected entry"},
                                                   {"Str67", "Key read!"},
                                                   {"Str39", " and a new one incremented"}});
        w.selectLanguage(1);

        QCOMPARE(w.window.font().family(), QString("DejaVu Sans"));
        QCOMPARE(w.window.font().pointSize(), 10);
        QCOMPARE(w.window.windowTitle(), QString("KRV-B7 duplicator"));
        QCOMPARE(TabText(w, "tsKeys"), QString(" Keys   "));
        QCOMPARE(Caption(w, "bRead"), QString("Read"));
        QCOMPARE(Caption(w, "frPreview"), QString("Preview"));
        QCOMPARE(w.rbLang->items(), QStringList({"Russian (built in)", "English"}));
        QCOMPARE(w.pm->actions().at(0)->text(), QString("Load the selected entry"));
        QCOMPARE(MessageText(w.messages->MsgList(), 67), QString("Key read!"));
        QCOMPARE(MessageText(w.messages->MsgList(), 39), QString(" and a new one incremented"));
        QCOMPARE(Caption(w, "bSave"), QString("Записать")); // not edited: still the text on screen

        w.selectLanguage(0);
        QMap<QString, QString> back = ScreenTexts(w);
        QCOMPARE(back.take("fmDOZEDIVMain_Caption"), QString("KRV-B7")); // the file's title, without version
        QMap<QString, QString> expected = russian;
        expected.remove("fmDOZEDIVMain_Caption");
        QCOMPARE(back, expected);
    }

    void emptyEntries_keepTheScreenText_andAreOverwritten()
    {
        LanguageFiles::Write(
            path("Russian.ini"),
            {{"bRead_Caption", ""}, {"Str15", ""}, {"rg02_Items[1]", ""}, {"N1_Caption", ""}});
        TranslatedWindow w(m_dir->path());
        QCOMPARE(Caption(w, "bRead"), QString("Прочитать"));
        QCOMPARE(MessageText(w.messages->MsgList(), 15),
                 QString("Установите настройки COM-порта и перезапустите приложение!"));
        const QString file = path("Russian.ini");
        QCOMPARE(LanguageFiles::Value(file, "bRead_Caption"), QString("Прочитать"));
        QCOMPARE(LanguageFiles::Value(file, "Str15"), MessageText(w.messages->MsgList(), 15));
        QCOMPARE(LanguageFiles::Value(file, "rg02_Items[1]"), QString("Инвертировать"));
        QCOMPARE(LanguageFiles::Value(file, "N1_Caption"), QString("Скопировать номер в буфер обмена"));
    }

    void entriesTheWindowDoesNotHave_changeNothingAndStay()
    {
        LanguageFiles::Write(path("Russian.ini"), {{"rbLang_Items[2]", "Deutsch"},
                                                   {"rg04_Items[-1]", "Cyfral-0"},
                                                   {"Str999", "Nothing"},
                                                   {"Str4", "Four"},
                                                   {"bNoSuchButton_Caption", "None"},
                                                   {"pTop_Caption", "Panel"},
                                                   {"N2_Caption", "Third item"}});
        TranslatedWindow w(m_dir->path());
        QCOMPARE(w.rbLang->items(), QStringList({"Russian", "English"}));
        QCOMPARE(w.get<RadioGroup>("rg04")->items().size(), 3);
        QCOMPARE(w.messages->MsgList().lines(), TsmlMsgList::BuiltInLines());
        QCOMPARE(MessageText(w.messages->MsgList(), 999), QString());
        QCOMPARE(MessageText(w.messages->MsgList(), 4), QString());
        QCOMPARE(w.pm->actions().size(), 2);
        const QStringList keys = LanguageFiles::Keys(path("Russian.ini"));
        for (const char* key : {"rbLang_Items[2]", "rg04_Items[-1]", "Str999", "Str4",
                                "bNoSuchButton_Caption", "pTop_Caption", "N2_Caption"})
            QVERIFY2(keys.contains(key), key);
    }

    void fontSize_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<int>("shown");
        QTest::addColumn<QString>("written");
        QTest::newRow("zero") << "0" << 8 << "8";
        QTest::newRow("not a number") << "large" << 8 << "8";
        QTest::newRow("number with unit") << "12pt" << 8 << "8";
        QTest::newRow("negative") << "-11" << 8 << "8";
        QTest::newRow("absurd") << "5000" << 8 << "8";
        QTest::newRow("size") << "11" << 11 << "11";
    }
    void fontSize()
    {
        QFETCH(QString, entry);
        QFETCH(int, shown);
        QFETCH(QString, written);
        LanguageFiles::Write(path("Russian.ini"), {{"fmDOZEDIVMain_FontSize", entry}});
        TranslatedWindow w(m_dir->path());
        QCOMPARE(w.window.font().pointSize(), shown);
        QCOMPARE(w.get<QPushButton>("bRead")->font().pointSize(), shown);
        QCOMPARE(LanguageFiles::Value(path("Russian.ini"), "fmDOZEDIVMain_FontSize"), written);
    }

    void owner_mustBeAForm_data()
    {
        QTest::addColumn<QString>("owner");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("main window") << "main window" << true;
        QTest::newRow("dialog") << "dialog" << true;
        QTest::newRow("top-level widget") << "top-level widget" << true;
        QTest::newRow("button on a window") << "button" << false;
        QTest::newRow("pop-up menu") << "menu" << false;
        QTest::newRow("plain object") << "object" << false;
        QTest::newRow("nothing") << "nothing" << false;
    }
    void owner_mustBeAForm()
    {
        QFETCH(QString, owner);
        QFETCH(bool, accepted);
        QMainWindow window;
        QDialog dialog(&window);
        QWidget topLevel;
        auto* button = new QPushButton(&window);
        auto* menu = new QMenu(&window);
        QObject object;
        const QMap<QString, QObject*> owners{
            {"main window", &window}, {"dialog", &dialog}, {"top-level widget", &topLevel},
            {"button", button},       {"menu", menu},      {"object", &object},
            {"nothing", nullptr}};
        try {
            TsmlMsgLangRes messages(owners.value(owner), m_dir->path());
            QVERIFY(accepted);
            QCOMPARE(messages.parent(), owners.value(owner));
        } catch (const OperatorError& error) {
            QVERIFY(!accepted);
            QCOMPARE(error.text(), QString("Owner must be a form!"));
        }
    }

    void langFileName_isKeptInTheProgramFolder_andReadBackBare_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("bare");
        QTest::newRow("bare name") << "English.ini"
                                   << "English.ini";
        QTest::newRow("relative folder") << "lang/English.ini"
                                         << "English.ini";
        QTest::newRow("climbing out") << "../../English.ini"
                                      << "English.ini";
        QTest::newRow("backslash folders") << "..\\..\\Windows\\English.ini"
                                           << "English.ini";
        QTest::newRow("absolute path") << "/etc/English.ini"
                                       << "English.ini";
    }
    void langFileName_isKeptInTheProgramFolder_andReadBackBare()
    {
        QFETCH(QString, name);
        QFETCH(QString, bare);
        QMainWindow window;
        TsmlMenuLangRes menu(&window, m_dir->path());
        QCOMPARE(menu.LangFileName(), QString("DefLang.ini"));
        QCOMPARE(menu.LangFilePath(), QString("DefLang.ini"));
        menu.setLangFileName(name);
        QCOMPARE(menu.LangFileName(), bare);
        QCOMPARE(menu.LangFilePath(), path(bare));
    }

    void passes_runOnlyWhileActive_andStartWhenTheirSettingsChange()
    {
        QMainWindow window;
        window.setObjectName("fmTest");
        auto* label = new QLabel("Текст", &window);
        label->setObjectName("lText");
        auto* pm = new QMenu(&window);
        pm->addAction("Пункт")->setObjectName("ppItem");
        TsmlFormLangRes form(&window, m_dir->path());
        TsmlMenuLangRes menu(&window, m_dir->path());
        TsmlMsgLangRes messages(&window, m_dir->path());
        const QString file = path("Test.ini");
        const auto passWrites = [&](auto&& change) {
            QFile::remove(file);
            change();
            return LanguageFiles::Keys(file, "fmTest");
        };

        // Inactive: nothing is read or written.
        QCOMPARE(passWrites([&] { form.setLangFileName("Test.ini"); }), QStringList());
        QCOMPARE(passWrites([&] { form.setIncludeListViewItems(true); }), QStringList());
        QCOMPARE(passWrites([&] {
                     menu.setLangFileName("Test.ini");
                     menu.setMenu(pm);
                 }),
                 QStringList());
        QCOMPARE(passWrites([&] { messages.setLangFileName("Test.ini"); }), QStringList());

        const QStringList formKeys{"fmTest_FontName", "fmTest_FontSize", "fmTest_Caption", "lText_Caption"};
        QCOMPARE(passWrites([&] { form.setActive(true); }), formKeys);
        QCOMPARE(passWrites([&] { form.setIncludeListViewItems(false); }), formKeys);
        QCOMPARE(passWrites([&] { form.setIncludeTreeViewItems(true); }), formKeys);
        QCOMPARE(passWrites([&] { form.setLangFileName("Test.ini"); }), formKeys);
        QCOMPARE(passWrites([&] { menu.setActive(true); }), QStringList("ppItem_Caption"));
        QCOMPARE(passWrites([&] { menu.setMenu(pm); }), QStringList("ppItem_Caption"));
        QCOMPARE(passWrites([&] { messages.setActive(true); }), CatalogKeys());
        QCOMPARE(passWrites([&] {
                     messages.MsgList().setLines({"Str1=one", "Str2=two"});
                 }),
                 QStringList({"Str1", "Str2"}));

        // Deactivating changes no text and reads nothing.
        LanguageFiles::Write(file, {{"lText_Caption", "Text"}});
        form.setActive(false);
        form.ApplyLanguage();
        QCOMPARE(label->text(), QString("Текст"));

        // The menu reference clears itself when the menu goes.
        delete pm;
        QCOMPARE(menu.Menu(), nullptr);
        QCOMPARE(passWrites([&] { menu.ApplyLanguage(); }), QStringList());
    }

    void standAloneTabBar_translatesItsTabsLineByLine()
    {
        QMainWindow window;
        window.setObjectName("fmDOZEDIVMain");
        auto* bar = new QTabBar(&window);
        bar->setObjectName("tcPages");
        bar->addTab("Первая");
        bar->addTab("Вторая");
        LanguageFiles::Write(path("Test.ini"), {{"tcPages_Tabs[1]", "Second"}, {"tcPages_Tabs[2]", "Third"}});
        TsmlFormLangRes form(&window, m_dir->path());
        form.setLangFileName("Test.ini");
        form.setActive(true);
        QCOMPARE(bar->count(), 2);
        QCOMPARE(bar->tabText(0), QString("Первая"));
        QCOMPARE(bar->tabText(1), QString("Second"));
        QCOMPARE(LanguageFiles::Value(path("Test.ini"), "tcPages_Tabs[0]"), QString("Первая"));
    }

    void dialogsKeptInTheWindow_areNotTranslated()
    {
        QMainWindow window;
        window.setObjectName("fmTest");
        auto* dialog = new QDialog(&window);
        dialog->setObjectName("fmStatOfDay");
        auto* label = new QLabel("Период с", dialog);
        label->setObjectName("Label1");
        TsmlFormLangRes form(&window, m_dir->path());
        form.setLangFileName("Test.ini");
        form.setActive(true);
        QCOMPARE(LanguageFiles::Keys(path("Test.ini"), "fmTest"),
                 QStringList({"fmTest_FontName", "fmTest_FontSize", "fmTest_Caption"}));
    }

    void unwritableFile_whileTheWindowIsBuilt_reportsTheFailure()
    {
        QVERIFY(QFile::remove(path("Russian.ini")));
        QVERIFY(QDir(m_dir->path()).mkpath("Russian.ini"));
        try {
            TranslatedWindow w(m_dir->path());
            QFAIL("building the window did not fail");
        } catch (const OperatorError& error) {
            QCOMPARE(error.text(), "Unable to write to " + QDir::toNativeSeparators(path("Russian.ini")));
        }
    }

    void unwritableFile_stopsThePassAtTheMissingEntry()
    {
        TranslatedWindow w(m_dir->path());
        const QString name =
            LanguageFiles::CreateUnwritable(QDir(m_dir->path()), {{"fmDOZEDIVMain_FontName", "Arial"},
                                                                  {"fmDOZEDIVMain_FontSize", "9"},
                                                                  {"fmDOZEDIVMain_Caption", "KRV-B7 (test)"},
                                                                  {"tsKeys_Caption", "Keys"},
                                                                  {"bRead_Caption", "Read"}});
        QVERIFY(!name.isEmpty());
        try {
            w.form->setLangFileName(name);
            QFAIL("the pass did not fail");
        } catch (const OperatorError& error) {
            QCOMPARE(error.text(), "Unable to write to " + QDir::toNativeSeparators(path(name)));
        }
        QCOMPARE(w.form->LangFileName(), name);
        // Translated up to the first missing entry (bOpenClose), nothing after it.
        QCOMPARE(w.window.windowTitle(), QString("KRV-B7 (test)"));
        QCOMPARE(TabText(w, "tsKeys"), QString("Keys"));
        QCOMPARE(Caption(w, "bRead"), QString("Прочитать"));
    }

    void unwritableFile_afterALanguageClick_isReported_andEveryComponentTakesTheFile()
    {
        TranslatedWindow w(m_dir->path());
        QVERIFY(QDir(m_dir->path()).mkpath("English.ini"));
        const QMap<QString, QString> before = ScreenTexts(w);
        try {
            w.selectLanguage(1);
            QFAIL("the language switch did not fail");
        } catch (const OperatorError& error) {
            QCOMPARE(error.text(), "Unable to write to " + QDir::toNativeSeparators(path("English.ini")));
        }
        QCOMPARE(w.form->LangFileName(), QString("English.ini"));
        QCOMPARE(w.menu->LangFileName(), QString("English.ini"));
        QCOMPARE(w.messages->LangFileName(), QString("English.ini"));
        QCOMPARE(ScreenTexts(w), before);
    }

    void shippedEnglishIni_isComplete_andTranslatesEveryText()
    {
        TranslatedWindow w(m_dir->path());
        const QMap<QString, QString> russian = ScreenTexts(w);
        QVERIFY(QFile::copy(LanguageFiles::ShippedEnglishIni(), path("English.ini")));
        const quint64 before = LanguageFiles::Identity(path("English.ini"));
        w.selectLanguage(1);
        // Nothing was missing, so nothing was written.
        QCOMPARE(LanguageFiles::Identity(path("English.ini")), before);
        // It holds exactly the keys the program writes, in the same order.
        QCOMPARE(LanguageFiles::Keys(path("English.ini")), LanguageFiles::Keys(path("Russian.ini")));

        const QMap<QString, QString> english = ScreenTexts(w);
        QCOMPARE(w.window.windowTitle(), QString("KRV-B7 v.2.0"));
        QCOMPARE(TabText(w, "tsKeys"), QString(" Keys   "));
        QCOMPARE(MessageText(w.messages->MsgList(), 15),
                 QString("Set up the COM port and restart the program!"));
        const QRegularExpression cyrillic("[\\x{0400}-\\x{04FF}]");
        for (auto it = english.cbegin(); it != english.cend(); ++it) {
            QVERIFY2(!it.value().contains(cyrillic), qPrintable(it.key() + ": " + it.value()));
            if (!russian.value(it.key()).contains(cyrillic))
                continue;
            QVERIFY2(it.value() != russian.value(it.key()), qPrintable(it.key()));
        }
    }
};

QTEST_MAIN(TestLanguageComponents)
#include "tst_language_components.moc"
