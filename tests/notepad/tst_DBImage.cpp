// The picture control over the Cyfral reference's data set on a real archive: the
// pictures it shows and the placeholder, the stretch and centring arithmetic to the
// pixel, the focus frame, the clipboard keys and commands with the modified mark, and
// what reaches the field when the row is written.

#include "PictureBytes.h"
#include "db/FreshDatabase.h"

#include "db/ArchiveDatabase.h"
#include "notepad/uDBImages.h"
#include "support/OperatorError.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

Q_DECLARE_METATYPE(std::optional<PictureKind>)

namespace {

const QColor Band(10, 200, 10);       // the control's colour in these tests
const QColor Red(200, 30, 40);        // the stored pictures
const QColor PastedBlue(20, 40, 220); // the pictures on the clipboard

int AddPicture(DataSet& t, const QByteArray& bytes, const QString& name = "key")
{
    t.Append();
    t.FieldByName("PICNAME").SetString(name);
    t.FieldByName("PICTURE").SetBytes(bytes);
    t.Post();
    return t.FieldByName("ID").AsInteger();
}

// A picture whose pixel (x, y) tells x and y, so any shift shows.
QImage Coordinates(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x % 256, y % 256, (x / 256) * 16 + y / 256));
    }
    return image;
}

bool Near(QColor a, QColor b, int tolerance)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance &&
           qAbs(a.blue() - b.blue()) <= tolerance;
}

void SetClipboardPicture(const QImage& picture)
{
    QGuiApplication::clipboard()->setImage(picture);
}

QImage ClipboardPicture()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasImage()
               ? qvariant_cast<QImage>(data->imageData()).convertToFormat(QImage::Format_RGB32)
               : QImage();
}

// How the operator gives a command: a key on the control or the window's command.
enum class Via
{
    Key,
    OtherKey,
    Command
};

// A fresh archive whose PICTURE table holds the given pictures, opened as at start-up,
// and the control bound to tPicture's PICTURE in a window beside a line edit (to take
// the focus away), its errors collected as the error box would show them.
struct PictureFixture
{
    explicit PictureFixture(const QList<QByteArray>& pictures = {}, QSize client = QSize(425, 410))
    {
        database.Open(file.Path());
        for (const QByteArray& bytes : pictures)
            ids << AddPicture(t(), bytes);
        t().Reopen();

        auto* layout = new QVBoxLayout(&window);
        image = new TpDBImage(&window);
        image->setObjectName("pDBImage1");
        image->setFixedSize(client);
        other = new QLineEdit(&window);
        layout->addWidget(image);
        layout->addWidget(other);
        QObject::connect(image, &TpDBImage::failed, [this](const QString& text) { errors << text; });
        image->SetBorderStyle(TpDBImage::Border::None);
        image->SetColor(Band);
        image->SetDataSource(&t());
        image->SetDataField("PICTURE");
    }

    DataSet& t() { return database.tPicture(); }

    QImage Rendered() const
    {
        QImage out(image->size(), QImage::Format_RGB32);
        out.fill(Qt::black);
        image->render(&out);
        return out;
    }

    // What the control shows when the picture is not loaded: its colour with the
    // placeholder text centred in its font.
    QImage Placeholder(const QString& text) const
    {
        QImage out(image->size(), QImage::Format_RGB32);
        out.fill(Band);
        QPainter painter(&out);
        painter.setFont(image->font());
        painter.setPen(image->palette().color(QPalette::WindowText));
        painter.drawText(out.rect(), Qt::AlignCenter, text);
        return out;
    }

    QVariant Stored(int id)
    {
        return Scalar(database.tr(), QString("SELECT PICTURE FROM PICTURE WHERE ID = %1").arg(id));
    }

    bool ShowAndFocus()
    {
        window.show();
        window.activateWindow();
        if (!QTest::qWaitForWindowActive(&window))
            return false;
        image->setFocus();
        return image->hasFocus();
    }

    void Give(Via via, Qt::Key key, Qt::KeyboardModifiers modifiers, Qt::Key otherKey,
              Qt::KeyboardModifiers otherModifiers, void (TpDBImage::*command)())
    {
        switch (via) {
        case Via::Key:
            QTest::keyClick(image, key, modifiers);
            break;
        case Via::OtherKey:
            QTest::keyClick(image, otherKey, otherModifiers);
            break;
        case Via::Command:
            (image->*command)();
            break;
        }
    }
    void Copy(Via via)
    {
        Give(via, Qt::Key_C, Qt::ControlModifier, Qt::Key_Insert, Qt::ControlModifier,
             &TpDBImage::CopyPicture);
    }
    void Cut(Via via)
    {
        Give(via, Qt::Key_X, Qt::ControlModifier, Qt::Key_Delete, Qt::ShiftModifier, &TpDBImage::CutPicture);
    }
    void Paste(Via via)
    {
        Give(via, Qt::Key_V, Qt::ControlModifier, Qt::Key_Insert, Qt::ShiftModifier,
             &TpDBImage::PastePicture);
    }

    FreshDatabase file;
    ArchiveDatabase database;
    QList<int> ids;
    QWidget window;
    TpDBImage* image = nullptr;
    QLineEdit* other = nullptr;
    QStringList errors;
};

void AddVia()
{
    QTest::addColumn<Via>("via");
    QTest::newRow("Ctrl key") << Via::Key;
    QTest::newRow("Insert or Delete key") << Via::OtherKey;
    QTest::newRow("window command") << Via::Command;
}

} // namespace

class DBImageTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { QGuiApplication::clipboard()->clear(); }

    void defaults_areThoseOfTheControl();
    void recognisedKinds_areShown_data();
    void recognisedKinds_areShown();
    void unrecognisedOrUnreadableBytes_leaveThePlaceholder_data();
    void unrecognisedOrUnreadableBytes_leaveThePlaceholder();
    void emptyField_showsNoPictureAndNoPlaceholder();
    void movingThroughBrokenPictures_reportsEachAndShowsTheGoodOnes();
    void stretch_keepsTheProportions_andFillsTheBands_data();
    void stretch_keepsTheProportions_andFillsTheBands();
    void stretch_fitsTheClientAreaInsideTheBorder();
    void withoutStretch_pictureKeepsItsSize_centredOrAtTheCorner_data();
    void withoutStretch_pictureKeepsItsSize_centredOrAtTheCorner();
    void focusFrame_isDrawnWhileTheControlHasTheFocus();
    void fieldSetByThePage_isShownAtOnce_andStoredUnchanged();
    void withoutAutoDisplay_enterOrDoubleClickLoadsThePicture();
    void jpegPostedUnchanged_keepsItsBytes();
    void copy_putsThePictureOnTheClipboard_andChangesNothing_data();
    void copy_putsThePictureOnTheClipboard_andChangesNothing();
    void paste_isStoredAsABitmapFile_data();
    void paste_isStoredAsABitmapFile();
    void cut_clearsTheField_data();
    void cut_clearsTheField();
    void escapeAfterCut_bringsTheStoredPictureBack();
    void pasteIntoAnEmptyTable_addsARow();
    void pasteOverAPictureThatCouldNotBeShown_isStored();
    void pastedPicture_isWrittenWhenTheDataSetMovesOn();
    void focusLoss_writesThePictureIntoTheRow();
    void readOnly_cutAndPasteDoNothing();
    void dataSetRefusingTheEdit_reportsTheError();
    void controlKeys_comeBeforeTheWindowsShortcuts();
    void closedOrDestroyedDataSet_leavesThePlaceholderWithTheControlsName();
};

void DBImageTest::defaults_areThoseOfTheControl()
{
    TpDBImage image;
    QCOMPARE(image.size(), QSize(105, 105));
    QCOMPARE(image.DataSource(), nullptr);
    QCOMPARE(image.DataField(), QString());
    QVERIFY(!image.ReadOnly());
    QVERIFY(image.AutoDisplay());
    QVERIFY(!image.Stretch());
    QVERIFY(image.Center());
    QCOMPARE(image.BorderStyle(), TpDBImage::Border::Single);
    QCOMPARE(image.contentsRect(), QRect(2, 2, 101, 101)); // the sunken edge
    QCOMPARE(image.focusPolicy(), Qt::StrongFocus);        // a tab stop, focused by a click
    QCOMPARE(image.Color(), image.palette().color(QPalette::Base));
    QVERIFY(!image.PictureLoaded());
}

void DBImageTest::recognisedKinds_areShown_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<PictureKind>("kind");
    QTest::addColumn<int>("tolerance");

    const QImage picture = Solid(60, 40, Red);
    QTest::newRow("bitmap") << Encoded(picture, "bmp") << PictureKind::Bitmap << 0;
    QTest::newRow("JPEG") << Encoded(picture, "jpeg", 95) << PictureKind::Jpeg << 6;
    QTest::newRow("icon") << Encoded(picture, "ico") << PictureKind::Icon << 0;
}

void DBImageTest::recognisedKinds_areShown()
{
    QFETCH(QByteArray, bytes);
    QFETCH(PictureKind, kind);
    QFETCH(int, tolerance);
    PictureFixture f({bytes});
    QVERIFY(f.image->PictureLoaded());
    QCOMPARE(f.image->PictureFormat(), std::optional(kind));
    QCOMPARE(f.image->Picture().size(), QSize(60, 40));
    QVERIFY(!f.image->Modified());
    QCOMPARE(f.errors, QStringList());
    const QImage shown = f.Rendered();
    QVERIFY(Near(shown.pixelColor(212, 205), Red, tolerance)); // the centre
    QCOMPARE(shown.pixelColor(0, 0), Band);
}

void DBImageTest::unrecognisedOrUnreadableBytes_leaveThePlaceholder_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("error"); // the start of the error box's text; empty for none

    const QImage picture = Solid(60, 40, Red);
    const QByteArray jpeg = Encoded(picture, "jpeg");
    QTest::newRow("PNG") << Encoded(picture, "png") << QString();
    QTest::newRow("GIF") << QByteArray("GIF89a\x01\0\x01\0\0\0\0;", 14) << QString();
    QTest::newRow("text") << QByteArray("hello, world") << QString();
    QTest::newRow("two bytes") << QByteArray("BM")
                               << "The stored picture is too short: 2 bytes, where its first 3";
    QTest::newRow("five bytes") << QByteArray("\0\0\x01\0\x01", 5)
                                << "The stored picture is too short: 5 bytes, where its first 6";
    QTest::newRow("truncated JPEG") << jpeg.left(jpeg.size() / 3) << "The stored JPEG image cannot be read: ";
    QTest::newRow("JPEG of 60,000 x 60,000")
        << WithDeclaredJpegSize(jpeg, 60000, 60000)
        << "The stored JPEG image declares 60000 x 60000 pixels, more than a picture may have.";
    QTest::newRow("garbled bitmap") << (QByteArray("BM") + QByteArray(50, '\x7F'))
                                    << "The stored bitmap cannot be read: ";
    QTest::newRow("not an icon") << QByteArray("ab\0\0cdefgh", 10) << "The stored icon cannot be read: ";
}

void DBImageTest::unrecognisedOrUnreadableBytes_leaveThePlaceholder()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, error);
    PictureFixture f({bytes});
    QVERIFY(!f.image->PictureLoaded());
    QVERIFY(f.image->Picture().isNull());
    if (error.isEmpty()) {
        QCOMPARE(f.errors, QStringList());
    } else {
        QCOMPARE(f.errors.size(), 1);
        QVERIFY2(f.errors.first().startsWith(error), qPrintable(f.errors.first()));
    }
    QCOMPARE(f.Rendered(), f.Placeholder("(PICTURE)"));

    // Asking for the picture again reads it again, with the same outcome.
    f.errors.clear();
    QTest::keyClick(f.image, Qt::Key_Return);
    QVERIFY(!f.image->PictureLoaded());
    QCOMPARE(f.errors.size(), error.isEmpty() ? 0 : 1);
}

void DBImageTest::emptyField_showsNoPictureAndNoPlaceholder()
{
    PictureFixture f({QByteArray()});
    QVERIFY(f.t().FieldByName("PICTURE").IsNull());
    QVERIFY(f.image->PictureLoaded());
    QVERIFY(f.image->Picture().isNull());
    QVERIFY(!f.image->PictureFormat());
    QCOMPARE(f.Rendered(), Solid(425, 410, Band));
    QCOMPARE(f.errors, QStringList());
}

void DBImageTest::movingThroughBrokenPictures_reportsEachAndShowsTheGoodOnes()
{
    const QByteArray good = Encoded(Solid(60, 40, Red), "bmp");
    const QByteArray huge = WithDeclaredJpegSize(Encoded(Solid(60, 40, Red), "jpeg"), 60000, 60000);
    const QList<QByteArray> rows = {good, huge, QByteArray("\xFF\xD8\xFF\xE0", 4), good, "BM", good.left(40)};
    PictureFixture f(rows);
    f.image->SetStretch(true);
    const QList<bool> shown = {true, false, false, true, false, false};
    for (int pass = 0; pass < 3; ++pass) {
        f.errors.clear();
        int row = 0;
        for (f.t().First(); !f.t().Eof(); f.t().Next(), ++row) {
            QCOMPARE(f.image->PictureLoaded(), shown[row]);
            const QImage rendered = f.Rendered();
            QCOMPARE(rendered.pixelColor(212, 205), shown[row] ? Red : Band);
        }
        QCOMPARE(row, rows.size());
        QCOMPARE(f.errors.size(), 4); // one box for every unreadable row
    }
}

void DBImageTest::stretch_keepsTheProportions_andFillsTheBands_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QRect>("drawn");

    // P = 0.75 < C = 410 / 425: the full width, 425 x 0.75 = 318.75 -> 318 high,
    // from (410 - 318) / 2 = 46 to 364.
    QTest::newRow("400 x 300") << QSize(400, 300) << QRect(0, 46, 425, 318);
    // P = 2 >= C: the full height, 1 / (2 / 410) = 205 wide, from (425 - 205) / 2 = 110.
    QTest::newRow("300 x 600") << QSize(300, 600) << QRect(110, 0, 205, 410);
    // The proportions of the client area itself: P = C, so the width is worked out,
    // and in doubles 1 / (P / 410) is 424.99999999999994, which leaves a one-pixel band.
    QTest::newRow("850 x 820") << QSize(850, 820) << QRect(0, 0, 424, 410);
    // Smaller pictures grow to fit.
    QTest::newRow("40 x 10") << QSize(40, 10) << QRect(0, 152, 425, 106);
}

void DBImageTest::stretch_keepsTheProportions_andFillsTheBands()
{
    QFETCH(QSize, picture);
    QFETCH(QRect, drawn);
    PictureFixture f({Encoded(Solid(picture.width(), picture.height(), Red), "bmp")});
    f.image->SetStretch(true);
    QImage expected = Solid(425, 410, Band);
    QPainter(&expected).fillRect(drawn, Red);
    QCOMPARE(f.Rendered(), expected);
}

void DBImageTest::stretch_fitsTheClientAreaInsideTheBorder()
{
    // With the sunken edge the same client area needs a control four pixels larger.
    PictureFixture f({Encoded(Solid(400, 300, Red), "bmp")}, QSize(429, 414));
    f.image->SetBorderStyle(TpDBImage::Border::Single);
    f.image->SetStretch(true);
    QCOMPARE(f.image->contentsRect(), QRect(2, 2, 425, 410));
    QImage expected = Solid(425, 410, Band);
    QPainter(&expected).fillRect(QRect(0, 46, 425, 318), Red);
    QCOMPARE(f.Rendered().copy(2, 2, 425, 410), expected);
}

void DBImageTest::withoutStretch_pictureKeepsItsSize_centredOrAtTheCorner_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<bool>("center");
    QTest::addColumn<QPoint>("origin");

    QTest::newRow("small, centred") << QSize(101, 51) << true << QPoint(162, 179);
    QTest::newRow("small, at the corner") << QSize(101, 51) << false << QPoint(0, 0);
    // (425 - 600) / 2 = -87.5 and (410 - 501) / 2 = -45.5, truncated towards zero.
    QTest::newRow("larger, cut on both sides") << QSize(600, 501) << true << QPoint(-87, -45);
    QTest::newRow("larger, at the corner") << QSize(600, 501) << false << QPoint(0, 0);
}

void DBImageTest::withoutStretch_pictureKeepsItsSize_centredOrAtTheCorner()
{
    QFETCH(QSize, picture);
    QFETCH(bool, center);
    QFETCH(QPoint, origin);
    const QImage coordinates = Coordinates(picture.width(), picture.height());
    PictureFixture f({Encoded(coordinates, "bmp")});
    f.image->SetCenter(center);
    QImage expected = Solid(425, 410, Band);
    QPainter(&expected).drawImage(origin, coordinates);
    QCOMPARE(f.Rendered(), expected);
}

void DBImageTest::focusFrame_isDrawnWhileTheControlHasTheFocus()
{
    PictureFixture f({Encoded(Solid(425, 410, Red), "bmp")});
    QCOMPARE(f.Rendered(), Solid(425, 410, Red));
    QVERIFY(f.ShowAndFocus());
    const QColor frame = f.image->palette().color(QPalette::WindowText);
    QImage expected = Solid(425, 410, Red);
    {
        QPainter painter(&expected);
        painter.setPen(frame);
        painter.drawRect(0, 0, 424, 409);
    }
    QCOMPARE(f.Rendered(), expected);

    f.other->setFocus();
    QCOMPARE(f.Rendered(), Solid(425, 410, Red));
}

void DBImageTest::fieldSetByThePage_isShownAtOnce_andStoredUnchanged()
{
    PictureFixture f({Encoded(Solid(60, 40, Red), "bmp")});
    const QByteArray jpeg = Encoded(Solid(30, 20, PastedBlue), "jpeg");
    f.t().Edit();
    f.t().FieldByName("PICTURE").SetBytes(jpeg);
    QCOMPARE(f.image->PictureFormat(), std::optional(PictureKind::Jpeg));
    QCOMPARE(f.image->Picture().size(), QSize(30, 20));
    QVERIFY(!f.image->Modified());
    f.t().Post();
    QCOMPARE(f.Stored(f.ids[0]).toByteArray(), jpeg);
    QCOMPARE(f.image->Picture().size(), QSize(30, 20));
}

void DBImageTest::withoutAutoDisplay_enterOrDoubleClickLoadsThePicture()
{
    PictureFixture f({Encoded(Solid(60, 40, Red), "bmp"), Encoded(Solid(30, 20, Red), "bmp")});
    f.image->SetAutoDisplay(false);
    f.t().First();
    QVERIFY(!f.image->PictureLoaded());
    QCOMPARE(f.Rendered(), f.Placeholder("(PICTURE)"));
    QTest::keyClick(f.image, Qt::Key_Return);
    QVERIFY(f.image->PictureLoaded());
    QCOMPARE(f.image->Picture().size(), QSize(60, 40));

    f.t().Next();
    QVERIFY(!f.image->PictureLoaded());
    QTest::mouseDClick(f.image, Qt::LeftButton);
    QCOMPARE(f.image->Picture().size(), QSize(30, 20));

    // Turning it back on loads the picture at once.
    f.t().First();
    f.image->SetAutoDisplay(true);
    QCOMPARE(f.image->Picture().size(), QSize(60, 40));
}

void DBImageTest::jpegPostedUnchanged_keepsItsBytes()
{
    const QByteArray jpeg = Encoded(Solid(60, 40, Red), "jpeg", 70);
    PictureFixture f({jpeg});
    QVERIFY(f.ShowAndFocus());
    f.t().Edit();
    f.t().FieldByName("PICNAME").SetString("renamed");
    f.other->setFocus(); // the control loses the focus while the row is edited
    QTest::keyClick(f.image, Qt::Key_Escape);
    f.t().Post();
    QCOMPARE(f.Stored(f.ids[0]).toByteArray(), jpeg);
    QCOMPARE(f.image->PictureFormat(), std::optional(PictureKind::Jpeg));
}

void DBImageTest::copy_putsThePictureOnTheClipboard_andChangesNothing_data()
{
    AddVia();
}

void DBImageTest::copy_putsThePictureOnTheClipboard_andChangesNothing()
{
    QFETCH(Via, via);
    const QImage picture = Coordinates(60, 40);
    PictureFixture f({Encoded(picture, "bmp")});
    f.Copy(via);
    QCOMPARE(ClipboardPicture(), picture);
    QVERIFY(!f.image->Modified());
    QCOMPARE(f.t().State(), DataSetState::Browse);
}

void DBImageTest::paste_isStoredAsABitmapFile_data()
{
    AddVia();
}

void DBImageTest::paste_isStoredAsABitmapFile()
{
    QFETCH(Via, via);
    PictureFixture f({Encoded(Solid(60, 40, Red), "jpeg")});
    const QImage pasted = Coordinates(30, 20);
    SetClipboardPicture(pasted);
    f.Paste(via);
    QVERIFY(f.image->Modified());
    QCOMPARE(f.t().State(), DataSetState::Edit);
    QCOMPARE(f.image->PictureFormat(), std::optional(PictureKind::Bitmap));
    QCOMPARE(f.image->Picture().convertToFormat(QImage::Format_RGB32), pasted);

    f.t().Post();
    const QByteArray stored = f.Stored(f.ids[0]).toByteArray();
    QVERIFY(stored.startsWith("BM"));
    QCOMPARE(DecodeStoredPicture(stored, PictureKind::Bitmap).convertToFormat(QImage::Format_RGB32), pasted);
    QVERIFY(!f.image->Modified());
    QCOMPARE(f.image->PictureFormat(), std::optional(PictureKind::Bitmap));
    QCOMPARE(f.errors, QStringList());
}

void DBImageTest::cut_clearsTheField_data()
{
    AddVia();
}

void DBImageTest::cut_clearsTheField()
{
    QFETCH(Via, via);
    const QImage picture = Coordinates(60, 40);
    PictureFixture f({Encoded(picture, "bmp"), Encoded(Solid(30, 20, Red), "bmp")});
    f.Cut(via);
    QCOMPARE(ClipboardPicture(), picture);
    QVERIFY(f.image->Modified());
    QVERIFY(f.image->PictureLoaded());
    QVERIFY(f.image->Picture().isNull());
    QCOMPARE(f.Rendered(), Solid(425, 410, Band)); // no picture, and no placeholder
    QCOMPARE(f.t().State(), DataSetState::Edit);

    f.t().Post();
    QVERIFY(f.Stored(f.ids[0]).isNull());
    QVERIFY(!f.Stored(f.ids[1]).isNull());
    QVERIFY(!f.image->Modified());
}

void DBImageTest::escapeAfterCut_bringsTheStoredPictureBack()
{
    const QByteArray jpeg = Encoded(Solid(60, 40, Red), "jpeg");
    PictureFixture f({jpeg});
    QTest::keyClick(f.image, Qt::Key_X, Qt::ControlModifier);
    QVERIFY(f.image->Picture().isNull());
    QTest::keyClick(f.image, Qt::Key_Escape);
    QVERIFY(!f.image->Modified());
    QCOMPARE(f.image->PictureFormat(), std::optional(PictureKind::Jpeg));
    QCOMPARE(f.image->Picture().size(), QSize(60, 40));
    QCOMPARE(f.t().State(), DataSetState::Edit); // Escape resets the control, not the row
    f.t().Post();
    QCOMPARE(f.Stored(f.ids[0]).toByteArray(), jpeg);
}

void DBImageTest::pasteIntoAnEmptyTable_addsARow()
{
    PictureFixture f;
    QVERIFY(f.t().IsEmpty());
    QVERIFY(f.image->PictureLoaded()); // the empty picture of no row
    SetClipboardPicture(Coordinates(30, 20));
    QTest::keyClick(f.image, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(f.t().State(), DataSetState::Insert);
    QVERIFY(f.image->Modified());
    f.t().Post();
    const int id = f.t().FieldByName("ID").AsInteger();
    QVERIFY(f.Stored(id).toByteArray().startsWith("BM"));
}

void DBImageTest::pasteOverAPictureThatCouldNotBeShown_isStored()
{
    // The row's picture could not be read, so the placeholder shows; the picture the
    // operator pastes to replace it must reach the database all the same.
    PictureFixture f({QByteArray("\xFF\xD8\xFF\xE0 broken", 11)});
    QCOMPARE(f.errors.size(), 1);
    QVERIFY(!f.image->PictureLoaded());
    SetClipboardPicture(Coordinates(30, 20));
    QTest::keyClick(f.image, Qt::Key_V, Qt::ControlModifier);
    QVERIFY(f.image->Modified());
    f.t().Post();
    QVERIFY(f.Stored(f.ids[0]).toByteArray().startsWith("BM"));
    QCOMPARE(f.image->Picture().size(), QSize(30, 20));
}

void DBImageTest::pastedPicture_isWrittenWhenTheDataSetMovesOn()
{
    const QByteArray second = Encoded(Solid(30, 20, Red), "jpeg");
    PictureFixture f({Encoded(Solid(60, 40, Red), "jpeg"), second});
    SetClipboardPicture(Coordinates(30, 20));
    QTest::keyClick(f.image, Qt::Key_Insert, Qt::ShiftModifier);
    f.t().Next(); // posts the modified row first
    QCOMPARE(f.t().State(), DataSetState::Browse);
    QVERIFY(f.Stored(f.ids[0]).toByteArray().startsWith("BM"));
    QCOMPARE(f.Stored(f.ids[1]).toByteArray(), second);
    QCOMPARE(f.image->PictureFormat(), std::optional(PictureKind::Jpeg)); // the second row's
    QVERIFY(!f.image->Modified());
}

void DBImageTest::focusLoss_writesThePictureIntoTheRow()
{
    PictureFixture f({Encoded(Solid(60, 40, Red), "jpeg")});
    QVERIFY(f.ShowAndFocus());
    SetClipboardPicture(Coordinates(30, 20));
    QTest::keyClick(f.image, Qt::Key_V, Qt::ControlModifier);
    QVERIFY(f.t().FieldByName("PICTURE").AsBytes().startsWith("\xFF\xD8\xFF"));
    f.other->setFocus();
    QVERIFY(!f.image->Modified());
    QVERIFY(f.t().FieldByName("PICTURE").AsBytes().startsWith("BM")); // written, not yet posted
    QCOMPARE(f.t().State(), DataSetState::Edit);
    QVERIFY(f.Stored(f.ids[0]).toByteArray().startsWith("\xFF\xD8\xFF"));
    QCOMPARE(f.image->Picture().size(), QSize(30, 20));

    // Cancelling the row drops it and shows the stored picture again.
    f.t().Cancel();
    QCOMPARE(f.image->PictureFormat(), std::optional(PictureKind::Jpeg));
}

void DBImageTest::readOnly_cutAndPasteDoNothing()
{
    const QByteArray jpeg = Encoded(Solid(60, 40, Red), "jpeg");
    PictureFixture f({jpeg});
    f.image->SetReadOnly(true);
    SetClipboardPicture(Coordinates(30, 20));
    QTest::keyClick(f.image, Qt::Key_V, Qt::ControlModifier);
    f.image->CutPicture();
    QCOMPARE(f.t().State(), DataSetState::Browse);
    QVERIFY(!f.image->Modified());
    QCOMPARE(f.image->PictureFormat(), std::optional(PictureKind::Jpeg));
    QCOMPARE(ClipboardPicture().size(), QSize(30, 20)); // the cut copied nothing either
    // Copying is still allowed.
    QTest::keyClick(f.image, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(ClipboardPicture().size(), QSize(60, 40));
}

void DBImageTest::dataSetRefusingTheEdit_reportsTheError()
{
    PictureFixture f({Encoded(Solid(60, 40, Red), "bmp")});
    DataSetConfig config = ArchiveDataSets::Pictures();
    config.updateColumns.clear();
    DataSet readOnly(f.database.tr(), &f.database.trW(), config);
    readOnly.Open();
    f.image->SetDataSource(&readOnly);
    QVERIFY(f.image->PictureLoaded());
    SetClipboardPicture(Coordinates(30, 20));
    QTest::keyClick(f.image, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(f.errors, QStringList{"Rows of this data set cannot be changed"});
    QVERIFY(!f.image->Modified());
    QCOMPARE(f.image->Picture().size(), QSize(60, 40));
    // The same operation asked for by a caller goes to the caller.
    QVERIFY_THROWS_EXCEPTION(OperatorError, f.image->PastePicture());
}

void DBImageTest::controlKeys_comeBeforeTheWindowsShortcuts()
{
    PictureFixture f({Encoded(Solid(60, 40, Red), "bmp")});
    for (const auto& [key, modifiers, taken] :
         {std::tuple{Qt::Key_C, Qt::ControlModifier, true},
          std::tuple{Qt::Key_Insert, Qt::ShiftModifier, true},
          std::tuple{Qt::Key_Delete, Qt::ShiftModifier, true},
          std::tuple{Qt::Key_Escape, Qt::NoModifier, true}, std::tuple{Qt::Key_S, Qt::ControlModifier, false},
          std::tuple{Qt::Key_Delete, Qt::NoModifier, false}}) {
        QKeyEvent override(QEvent::ShortcutOverride, key, modifiers);
        override.ignore();
        QApplication::sendEvent(f.image, &override);
        QCOMPARE(override.isAccepted(), taken);
    }
}

void DBImageTest::closedOrDestroyedDataSet_leavesThePlaceholderWithTheControlsName()
{
    PictureFixture f({Encoded(Solid(60, 40, Red), "bmp")});
    f.t().Close();
    QVERIFY(!f.image->PictureLoaded());
    QCOMPARE(f.Rendered(), f.Placeholder("(pDBImage1)"));
    f.t().Open();
    QVERIFY(f.image->PictureLoaded());

    auto own = std::make_unique<DataSet>(f.database.tr(), &f.database.trW(), ArchiveDataSets::Pictures());
    own->Open();
    f.image->SetDataSource(own.get());
    QVERIFY(f.image->PictureLoaded());
    own.reset();
    QCOMPARE(f.image->DataSource(), nullptr);
    QVERIFY(!f.image->PictureLoaded());
    QCOMPARE(f.Rendered(), f.Placeholder("(pDBImage1)"));
}

QTEST_MAIN(DBImageTest)
#include "tst_DBImage.moc"
