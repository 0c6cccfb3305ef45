// The production operator prompts, driven like an operator would: each box's icon,
// title, text and buttons, the answer of a confirmation, and the file dialogs with
// their replace question and the refusal of a folder that does not exist.

#include "support/ui/MessageBoxPrompts.h"
#include "support/ui/PictureFileDialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// Runs the action on the next modal window of type T once it is on screen.
template <typename T> void WhenShown(std::function<void(T*)> action)
{
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        auto* window = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!window || !window->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        action(window);
    });
    timer->start();
}

// Types a name into the file dialog's name box and accepts, as the operator does.
void TypeAndAccept(QFileDialog* dialog, const QString& name)
{
    dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(name);
    static_cast<QDialog*>(dialog)->accept();
}

struct SeenBox
{
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString title;
    QString text;
    QMessageBox::StandardButtons buttons;
};

// Records the next message box and answers it with the given button.
void AnswerBox(SeenBox& seen, QMessageBox::StandardButton answer)
{
    WhenShown<QMessageBox>([&seen, answer](QMessageBox* box) {
        seen = {box->icon(), box->windowTitle(), box->text(), box->standardButtons()};
        box->button(answer)->click();
    });
}

} // namespace

class TestMessageBoxPrompts : public QObject
{
    Q_OBJECT

private:
    MessageBoxPrompts m_prompts;

private slots:
    void initTestCase() { QApplication::setApplicationDisplayName(QStringLiteral("KRV-B7")); }

    void boxesShowTheirIconAndAnOkButton_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("icon");
        QTest::newRow("warning") << "warning" << int(QMessageBox::Warning);
        QTest::newRow("error") << "error" << int(QMessageBox::Critical);
        QTest::newRow("information") << "information" << int(QMessageBox::Information);
        QTest::newRow("message") << "message" << int(QMessageBox::NoIcon);
    }
    void boxesShowTheirIconAndAnOkButton()
    {
        QFETCH(QString, kind);
        QFETCH(int, icon);
        const QString text = QStringLiteral("Ключ записан!\nВторая строка");
        SeenBox seen;
        AnswerBox(seen, QMessageBox::Ok);
        if (kind == u"warning")
            m_prompts.warning(text);
        else if (kind == u"error")
            m_prompts.error(text);
        else if (kind == u"information")
            m_prompts.information(text);
        else
            m_prompts.message(text);
        QCOMPARE(int(seen.icon), icon);
        QCOMPARE(seen.title, QStringLiteral("KRV-B7"));
        QCOMPARE(seen.text, text);
        QCOMPARE(seen.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    }

    void titledError_showsItsOwnTitle()
    {
        SeenBox seen;
        AnswerBox(seen, QMessageBox::Ok);
        m_prompts.titledError(QStringLiteral("Ошибка"), QStringLiteral("Неверный FRF формат"));
        QCOMPARE(int(seen.icon), int(QMessageBox::Critical));
        QCOMPARE(seen.title, QStringLiteral("Ошибка"));
        QCOMPARE(seen.text, QStringLiteral("Неверный FRF формат"));
        QCOMPARE(seen.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    }

    void confirmIsTrueOnlyForOk_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("confirmed");
        QTest::newRow("OK") << int(QMessageBox::Ok) << true;
        QTest::newRow("Cancel") << int(QMessageBox::Cancel) << false;
    }
    void confirmIsTrueOnlyForOk()
    {
        QFETCH(int, answer);
        QFETCH(bool, confirmed);
        SeenBox seen;
        AnswerBox(seen, QMessageBox::StandardButton(answer));
        QCOMPARE(m_prompts.confirm(QStringLiteral("Удалить?")), confirmed);
        QCOMPARE(seen.icon, QMessageBox::Question);
        QCOMPARE(seen.buttons, QMessageBox::Ok | QMessageBox::Cancel);
        QCOMPARE(seen.title, QStringLiteral("KRV-B7"));
    }

    void confirmClosedWithEscapeIsFalse()
    {
        WhenShown<QMessageBox>([](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); });
        QVERIFY(!m_prompts.confirm(QStringLiteral("Удалить?")));
    }

    void openDialogGivesTheChosenFileOrNothing()
    {
        QTemporaryDir dir;
        const QString picture = dir.filePath(QStringLiteral("cyfral.jpg"));
        QFile file(picture);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();

        QString title;
        WhenShown<QFileDialog>([&](QFileDialog* dialog) {
            title = dialog->windowTitle();
            TypeAndAccept(dialog, picture);
        });
        QCOMPARE(m_prompts.openFileName(QStringLiteral("Загрузить картинку"), QStringLiteral("JPEG (*.jpg)")),
                 picture);
        QCOMPARE(title, QStringLiteral("Загрузить картинку"));

        WhenShown<QFileDialog>([](QFileDialog* dialog) { dialog->reject(); });
        QCOMPARE(m_prompts.openFileName(QStringLiteral("Загрузить картинку"), QString()), QString());
    }

    // The picture dialog shows the picture selected beside the files, lists only the
    // patterns of its filter under the filter's own description, and gives the file.
    void pictureDialogPreviewsThePictureAndGivesTheChosenFile()
    {
        QTemporaryDir dir;
        const QString picture = dir.filePath(QStringLiteral("cyfral.jpg"));
        QImage image(120, 60, QImage::Format_RGB32);
        image.fill(Qt::red);
        QVERIFY(image.save(picture, "JPEG"));
        const QString text = dir.filePath(QStringLiteral("notes.jpg"));
        QFile file(text);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a picture");
        file.close();

        QStringList filters;
        QString title;
        QSize preview;
        QString noPicture;
        WhenShown<PictureFileDialog>([&](PictureFileDialog* dialog) {
            title = dialog->windowTitle();
            filters = dialog->nameFilters();
            dialog->ShowPreview(text);
            noPicture = dialog->Preview()->text();
            dialog->ShowPreview(picture);
            preview = dialog->Preview()->pixmap().size();
            TypeAndAccept(dialog, picture);
        });
        const QString filter = QStringLiteral("JPEG Image File (*.jpg,*.jpeg) (*.jpg *.jpeg)");
        QCOMPARE(m_prompts.openPictureFileName(QStringLiteral("Выбор картинки"), filter), picture);
        QCOMPARE(title, QStringLiteral("Выбор картинки"));
        QCOMPARE(filters, QStringList{filter});
        QCOMPARE(noPicture, QStringLiteral("Нет картинки"));
        QCOMPARE(preview, QSize(200, 100)); // scaled to the preview, proportions kept

        WhenShown<PictureFileDialog>([](PictureFileDialog* dialog) { dialog->reject(); });
        QCOMPARE(m_prompts.openPictureFileName(QStringLiteral("Выбор картинки"), filter), QString());
    }

    void saveDialogAddsTheSuffixAndStartsInTheFolder()
    {
        QTemporaryDir dir;
        QString startedIn;
        WhenShown<QFileDialog>([&](QFileDialog* dialog) {
            startedIn = dialog->directory().absolutePath();
            TypeAndAccept(dialog, QStringLiteral("krv-copy"));
        });
        QCOMPARE(
            m_prompts.saveFileName(dir.path(), QStringLiteral("Database (*.gdb)"), QStringLiteral("gdb")),
            dir.filePath(QStringLiteral("krv-copy.gdb")));
        QCOMPARE(startedIn, QDir(dir.path()).absolutePath());
    }

    void saveDialogAsksBeforeReplacing_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("chosen");
        QTest::newRow("replace") << int(QMessageBox::Yes) << true;
        QTest::newRow("keep") << int(QMessageBox::No) << false;
    }
    void saveDialogAsksBeforeReplacing()
    {
        QFETCH(int, answer);
        QFETCH(bool, chosen);
        QTemporaryDir dir;
        const QString existing = dir.filePath(QStringLiteral("archive.gdb"));
        QFile file(existing);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();

        bool asked = false;
        WhenShown<QFileDialog>([&](QFileDialog* dialog) {
            WhenShown<QMessageBox>([&](QMessageBox* box) {
                asked = box->text().contains(QStringLiteral("archive.gdb"));
                box->button(QMessageBox::StandardButton(answer))->click();
                // Kept: the dialog stays open for another name; the operator cancels.
                if (answer == QMessageBox::No)
                    WhenShown<QFileDialog>([](QFileDialog* again) { again->reject(); });
            });
            TypeAndAccept(dialog, existing);
        });
        QCOMPARE(m_prompts.saveFileName(dir.path(), QString(), QStringLiteral("gdb")),
                 chosen ? existing : QString());
        QVERIFY(asked);
    }

    void saveDialogRefusesAFolderThatDoesNotExist()
    {
        QTemporaryDir dir;
        const QString missingFolder = dir.filePath(QStringLiteral("missing"));
        SeenBox seen;
        int shown = 0;
        WhenShown<QFileDialog>([&](QFileDialog* dialog) {
            ++shown;
            WhenShown<QMessageBox>([&](QMessageBox* box) {
                seen = {box->icon(), box->windowTitle(), box->text(), box->standardButtons()};
                box->button(QMessageBox::Ok)->click();
                // The dialog opens again; this time the operator picks a real folder.
                WhenShown<QFileDialog>([&](QFileDialog* again) {
                    ++shown;
                    TypeAndAccept(again, dir.filePath(QStringLiteral("archive.gdb")));
                });
            });
            TypeAndAccept(dialog, missingFolder + QStringLiteral("/archive.gdb"));
        });
        QCOMPARE(m_prompts.saveFileName(dir.path(), QString(), QStringLiteral("gdb")),
                 dir.filePath(QStringLiteral("archive.gdb")));
        QCOMPARE(shown, 2);
        QCOMPARE(seen.icon, QMessageBox::Warning);
        QVERIFY2(seen.text.contains(QDir::toNativeSeparators(missingFolder)), qPrintable(seen.text));
    }

    // Once the program ends on a termination signal nobody answers boxes any more: none
    // is shown, a question counts as Cancel and a file dialog as cancelled.
    void endingProgram_showsNoBoxAndAnswersCancel()
    {
        MessageBoxPrompts prompts;
        prompts.SetEnding();
        int shown = 0;
        QTimer watch;
        connect(&watch, &QTimer::timeout, this, [&] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                ++shown;
                modal->close();
            }
        });
        watch.start(10);
        prompts.warning(QStringLiteral("a warning"));
        prompts.error(QStringLiteral("an error"));
        prompts.titledError(QStringLiteral("Ошибка"), QStringLiteral("an error"));
        prompts.information(QStringLiteral("a note"));
        prompts.message(QStringLiteral("a message"));
        QVERIFY(!prompts.confirm(QStringLiteral("a question")));
        QCOMPARE(prompts.openFileName(QStringLiteral("Open"), QString()), QString());
        QCOMPARE(prompts.openPictureFileName(QStringLiteral("Open"), QString()), QString());
        QCOMPARE(prompts.saveFileName(QDir::tempPath(), QString(), QStringLiteral("gdb")), QString());
        QTest::qWait(50);
        QCOMPARE(shown, 0);
    }
};

QTEST_MAIN(TestMessageBoxPrompts)
#include "tst_MessageBoxPrompts.moc"
