// The main window's design: pages, components under their names with their
// captions and items, the dialogs, the title and size.

#include "WindowFixture.h"
#include "app/design/WindowDesign.h"
#include "support/ui/Components.h"
#include "support/ui/RadioGroup.h"

#include <QAbstractButton>
#include <QAction>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Returns the visible text of an object by trying, in turn, a label, any button kind (push, check,
// radio), a group box and an action. Any other type yields a marker string, so a comparison
// against it fails and shows the marker in its message.
QString CaptionOf(QObject* object)
{
    if (auto* label = qobject_cast<QLabel*>(object))
        return label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(object))
        return button->text();
    if (auto* group = qobject_cast<QGroupBox*>(object))
        return group->title();
    if (auto* action = qobject_cast<QAction*>(object))
        return action->text();
    return QStringLiteral("<no caption>");
}

} // namespace

class TestWindowDesign : public QObject
{
    Q_OBJECT
private:
    // One fixture and one window serve every slot of this class. The window is made once in
    // initTestCase, so a slot that changed its state would affect every slot after it.
    WindowFixture m_fixture;
    TfmDOZEDIVMain* m_window = nullptr;

private slots:
    void initTestCase() { m_window = &m_fixture.create(); }

    void window_hasTitleSizeAndPaths()
    {
        QCOMPARE(m_window->windowTitle(), QString("KRV-B7 v.2.0"));
        QCOMPARE(m_window->objectName(), QString("fmDOZEDIVMain"));
        QCOMPARE(m_window->size(), QSize(744, 610));
        QCOMPARE(m_window->maximumWidth(), 749);
        // Settings and program paths both point into the fixture's temporary folder. The program
        // folder is given with a trailing slash.
        QCOMPARE(m_window->SettingsFile(), m_fixture.path("krv-b7.ini"));
        QCOMPARE(m_window->ProgramDir(), m_fixture.dir.path() + "/");
    }

    void pages_areInTabOrderWithTerminalHidden()
    {
        QTabWidget* pages = m_window->pages();
        const QStringList names{"tsKeys", "tsOrder",    "tsService", "tsNotepad",
                                "tsCyf",  "tsTerminal", "tsInfo"};
        // The captions are compared exactly, including their leading and trailing spaces.
        const QStringList captions{" Ключи   ", "Товарный чек", "Сервис ", "Блокнот",
                                   " Цифрал",   "Терминал",     "Инфо"};
        QCOMPARE(pages->count(), names.size());
        for (int i = 0; i < names.size(); ++i) {
            QCOMPARE(pages->widget(i)->objectName(), names.at(i));
            QCOMPARE(pages->tabText(i), captions.at(i));
            // tsTerminal is counted among the seven pages and keeps its place, but its tab is
            // hidden. Every other tab is visible.
            QCOMPARE(pages->isTabVisible(i), names.at(i) != "tsTerminal");
        }
        QCOMPARE(pages->currentWidget()->objectName(), QString("tsKeys"));
    }

    void components_haveTheirCaptions_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        const QList<std::pair<const char*, const char*>> components{
            {"bRead", "Прочитать"},
            {"bSave", "Записать"},
            {"bCreate", "Создать"},
            {"bDel", "Стереть"},
            {"cbAutoWrite", "Переходить в режим записи"},
            {"cbEraseBeforeWrite", "Стирать перед записью"},
            {"cbInc", "Инкремент"},
            {"cbRnd", "Случайный код"},
            {"lb1", "Чтение"},
            {"lb2", "Запись"},
            {"lb3", "Создание"},
            {"lb4", "Удаленние"},
            {"lState", "Состояние"},
            {"lCrc", "crc"},
            {"lKeyCode", "Код ключа"},
            {"lFam", "fam"},
            {"bPast4Bytes", "вставить из буфера обмена"},
            {"bShowCRC", "Показать CRC"},
            {"lMakedKeys", "Записано:"},
            {"bPrintArch", "Печать архива"},
            {"bCreateOrder", "Создать товарный чек"},
            {"ppReadCurrentToBuff", "Считать выбранную запись"},
            {"N1", "Скопировать номер в буфер обмена"},
            {"bShowOrder", "Просмотр товарного чека"},
            {"frPreview", "Предварительный просмотр"},
            {"lPass", "Пароль"},
            {"bEnterPass", "  Войти"},
            {"bChangeMasterKey", "  Сменить мастер-ключ"},
            {"bDelMasterKey", "  Удалить мастер-ключ"},
            {"bChangePass", "  Сменить пароль"},
            {"gbDeviceCounter", "Счётчик прибора"},
            {"lAllWriteTitle", "Всего записано ключей"},
            {"lAllEraseTitle", "Всего стёрто ключей"},
            {"lLimitTitle", "Лимит"},
            {"bClearWrite", "Очистить"},
            {"bClearErase", "Очистить"},
            {"bEditLimit", "Установить"},
            {"gbMadeKeys", "Сделано ключей"},
            {"lMetakom1Title", "- инверт."},
            {"lTotalKeysTitle", "Всего:"},
            {"bReloadDeviceCount", "Обновить"},
            {"SpeedButton6", "Печать статистики"},
            {"cbDelFromKeys", "Разрешить удаление из списка ключей"},
            {"cbDelFromOrders", "Разрешить удаление из списка товарных чеков"},
            {"lTariffTitle", "Тарифы"},
            {"bCopyBase", "   Копирование базы"},
            {"bDelAllKeys", "Очистить список ключей"},
            {"bDelAllOrder", "Очистить список тов. чеков"},
            {"lLastBackupTitle", "Последняя копия:"},
            {"lLastBackup", "нет"},
            {"rgMetacomType", "Устанавливть при считывании метакома"},
            {"rgCyfralType", "Выбирать при считывании цифрала"},
            {"rbLang", "Interface language"},
            {"bnpAdd", "Добавить"},
            {"bnpSave", "Сохранить"},
            {"bnpCancel", "Отменить"},
            {"bnpDel", "Удалить"},
            {"lDescriptionTitle", "Описание"},
            {"SpeedButton1", "Загрузить картинку..."},
            {"bPrintCyfral", "Печать справочника"},
            {"SpeedButton3", "Очистить"},
        };
        // Each row is tagged with the component's name, so a failure names the component. Captions
        // are decoded from the UTF-8 literals.
        for (const auto& [name, caption] : components)
            QTest::newRow(name) << QString(name) << QString::fromUtf8(caption);
    }
    void components_haveTheirCaptions()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        // The window's own component: the dialogs it keeps have components of their own.
        QList<QObject*> found = m_window->findChildren<QObject*>(name);
        // Objects whose ancestry, below the window, includes a QDialog are dropped, because the
        // kept dialogs reuse names. SpeedButton1, for example, exists in the window and in the
        // print-setup dialog. The walk stops at the window itself.
        found.removeIf([this](QObject* o) {
            for (QObject* p = o->parent(); p && p != m_window; p = p->parent())
                if (qobject_cast<QDialog*>(p))
                    return true;
            return false;
        });
        // Exactly one match is required, so a duplicate name among the window's own components
        // fails here.
        QCOMPARE(found.size(), 1);
        QCOMPARE(CaptionOf(found.first()), caption);
    }

    void namedComponentsWithoutCaption_exist()
    {
        // Unlike the caption check, this search does not leave out the dialogs, so each of these
        // names must be unique across the dialogs as well.
        for (const char* name :
             {"ComLed1",   "bOption",   "sh1",          "sh2",         "sh3",         "sh4",
              "PanelKey",  "Edit1",     "Edit2",        "Edit3",       "Edit4",       "Edit5",
              "Edit6",     "Edit7",     "Edit8",        "pPast4Bytes", "pMakedKeys",  "lMess",
              "gr",        "pm",        "grOrders",     "lAllWrite",   "lAllErase",   "lLimit",
              "lDallas",   "lMetakom",  "lMetakom1",    "lMetakom2",   "lCyf",        "lCyf1",
              "lCyf2",     "lCyf3",     "lTotalKeys",   "ePass",       "grTariff",    "lMessService",
              "grNotepad", "DBGridEh1", "DBNavigator1", "pDBImage1",   "RxSplitter1", "DBMemo1",
              "mmTer",     "reInfo",    "smlMsgLangRes"})
            QVERIFY2(m_window->findChildren<QObject*>(name).size() == 1, name);
    }

    void radioGroups_haveTheirItems_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("items");
        QTest::newRow("rg02") << "rg02" << QStringList{"Не инвертировать", "Инвертировать"};
        QTest::newRow("rg04") << "rg04" << QStringList{"Cyfral-1", "Cyfral-2", "Cyfral-3"};
        QTest::newRow("rgMetacomType") << "rgMetacomType" << QStringList{"Не инвертировать", "Инвертировать"};
        QTest::newRow("rgCyfralType") << "rgCyfralType" << QStringList{"Cyfral-1", "Cyfral-2", "Cyfral-3"};
        QTest::newRow("rbLang") << "rbLang" << QStringList{"Russian", "English"};
    }
    void radioGroups_haveTheirItems()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, items);
        auto* group = Components::Require<RadioGroup>(m_window, name);
        QCOMPARE(group->items(), items);
        // Every group starts with its first item selected.
        QCOMPARE(group->itemIndex(), 0);
    }

    void startTexts_areClearedAndZeroed()
    {
        QCOMPARE(Components::Require<QLabel>(m_window, "lMess")->text(), QString());
        // lTotalKeys starts at "0", not empty, while lMess starts empty.
        QCOMPARE(Components::Require<QLabel>(m_window, "lTotalKeys")->text(), QString("0"));
        QVERIFY(Components::Require<QAbstractButton>(m_window, "cbAutoWrite")->isChecked());
        QVERIFY(!Components::Require<QAbstractButton>(m_window, "cbEraseBeforeWrite")->isChecked());
    }

    void componentOrder_putsParentsBeforeChildren()
    {
        // The translation pass walks components depth first; a child never comes
        // before the component that holds it.
        QStringList order;
        for (QObject* component : Components::InDesignOrder(m_window))
            order << component->objectName();
        QCOMPARE(order.first(), QString("fmDOZEDIVMain"));
        QCOMPARE(
            order.filter(QRegularExpression("^ts")),
            QStringList({"tsKeys", "tsOrder", "tsService", "tsNotepad", "tsCyf", "tsTerminal", "tsInfo"}));
        QVERIFY(order.indexOf("tsKeys") < order.indexOf("bRead"));
        QVERIFY(order.indexOf("bRead") < order.indexOf("bSave"));
        // bOpenClose has no caption check elsewhere; it appears here only through its place in the
        // design order.
        QVERIFY(order.indexOf("bOpenClose") < order.indexOf("ComLed1"));
        QVERIFY(order.indexOf("tsKeys") < order.indexOf("tsOrder"));
        QVERIFY(order.indexOf("Edit1") < order.indexOf("Edit8"));
        // The day of the last database copy came later than the page's first
        // components: made after all of its panel's, so those keep their places.
        const QStringList serviceEnd{"bCopyBase",   "bDelAllKeys",  "bDelAllOrder", "lLastBackupTitle",
                                     "lLastBackup", "lMessService", "tsNotepad"};
        // Each of these follows its predecessor directly in the design order. The Service page's
        // last components therefore end just before the next page, tsNotepad.
        for (qsizetype i = 1; i < serviceEnd.size(); ++i)
            QCOMPARE(order.indexOf(serviceEnd.at(i)), order.indexOf(serviceEnd.at(i - 1)) + 1);
    }

    void printDialogs_areKeptByTheWindow_andLeftOutOfItsTranslation()
    {
        for (const char* name : {"fmPrintSetup", "fmStatOfDay"}) {
            auto* dialog = Components::Require<QDialog>(m_window, name);
            // The dialogs are kept as children of the window, yet each is a separate window and
            // stays hidden until it is called.
            QVERIFY(dialog->isWindow());
            QVERIFY(!dialog->isVisible());
        }
        // A language file made while the dialogs exist holds none of their texts.
        WindowFixture fixture;
        fixture.create();
        Components::Require<RadioGroup>(fixture.window.get(), "rbLang")->setItemIndex(1);
        QFile file(fixture.path("English.ini"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray entries = file.readAll();
        // The window's own entries are written under the component name plus "_Caption", as
        // bPrintArch's entry shows.
        QVERIFY(entries.contains("bPrintArch_Caption"));
        // No key from the dialogs' components, and neither dialog's own name, appears in the file.
        for (const char* key : {"rbAll_", "rbToday_", "dtStart", "Label2_", "fmPrintSetup", "fmStatOfDay"})
            QVERIFY2(!entries.contains(key), key);
    }

    void dialogs_haveTheirComponents()
    {
        // The three dialogs are built on plain stack dialogs by the design builders alone, without
        // a main window.
        QDialog printSetup;
        WindowDesign::BuildPrintSetupDialog(&printSetup);
        QCOMPARE(printSetup.windowTitle(), QString("Настройка печати"));
        QCOMPARE(CaptionOf(Components::Require<QObject>(&printSetup, "rbAll")),
                 QString("Печатать весь архив"));
        QCOMPARE(CaptionOf(Components::Require<QObject>(&printSetup, "rbDiap")),
                 QString("Печатать диапазон"));
        QVERIFY(Components::Require<QAbstractButton>(&printSetup, "rbAll")->isChecked());
        // Require throws when a name is missing, as the last slot shows, so this loop fails the
        // slot if any of these components is absent.
        for (const char* name : {"Label1", "dtStart", "Label2", "dtEnd", "SpeedButton1"})
            Components::Require<QWidget>(&printSetup, name);

        QDialog stat;
        WindowDesign::BuildStatOfDayDialog(&stat);
        QCOMPARE(stat.windowTitle(), QString("Печать статистики"));
        QCOMPARE(CaptionOf(Components::Require<QObject>(&stat, "rbToday")), QString("За сегодня"));
        QCOMPARE(CaptionOf(Components::Require<QObject>(&stat, "rbDiap")), QString("Диапазон"));
        Components::Require<QWidget>(&stat, "dtBegin");

        QDialog newPass;
        WindowDesign::BuildNewPassDialog(&newPass);
        QCOMPARE(newPass.windowTitle(), QString("Изменение пароля"));
        QCOMPARE(newPass.size(), QSize(197, 141));
        QCOMPARE(CaptionOf(Components::Require<QObject>(&newPass, "Label1")),
                 QString("Введите новый пароль"));
        QCOMPARE(CaptionOf(Components::Require<QObject>(&newPass, "Label2")),
                 QString("Повторите ввод пароля"));
        // Both the maximum length and the fixed size of 197 by 141 are part of the dialog's
        // design.
        QCOMPARE(Components::Require<QLineEdit>(&newPass, "ePass1")->maxLength(), 8);
        QCOMPARE(CaptionOf(Components::Require<QObject>(&newPass, "bCancel")), QString("Cancel"));
    }

    void require_failsLoudlyOnUnknownNames()
    {
        // bRead exists but is a button, so asking for it as a QLabel throws just as an unknown
        // name does.
        QVERIFY_THROWS_EXCEPTION(std::logic_error, Components::Require<QLabel>(m_window, "bRead"));
        QVERIFY_THROWS_EXCEPTION(std::logic_error, Components::Require<QLabel>(m_window, "noSuchThing"));
    }
};

QTEST_MAIN(TestWindowDesign)
#include "tst_window_design.moc"
