#pragma once
// TpDBImage, the data-bound picture control of the Cyfral reference. It shows the
// picture held in a large-object field of the current row of a data set: a bitmap
// file, a JPEG image or an icon, told by the first bytes (StoredPicture.h); any other
// bytes, or bytes that cannot be read, leave it on the placeholder "(" + field name +
// ")". With Stretch it fits the picture into the control keeping its proportions and
// fills the bands beside it; without, it shows the picture at its natural size,
// centred or at the top-left corner.
//
// The operator copies, cuts and pastes the picture through the clipboard (Ctrl+C,
// Ctrl+Insert; Ctrl+X, Shift+Delete; Ctrl+V, Shift+Insert), Escape brings back the
// stored picture, Enter and a double click load a picture not shown yet. A cut or a
// paste puts the data set into edit and stays in the control, marked modified, until
// the row is written: when the data set posts or moves off the row (its updateRecord
// request) or when the control loses the focus. A pasted picture is then written as a
// bitmap file; a cut clears the field. A picture that only came from the field is never
// written back, so stored bytes stay as they are.
//
// Errors of what the control does by itself (a picture that cannot be read when the
// row changes, a paste the data set refuses) are given to `failed` for the standard
// error box; the public operations throw OperatorError to their caller instead.
//
//   auto* image = new TpDBImage(page);
//   image->setObjectName("pDBImage1");
//   connect(image, &TpDBImage::failed, unit, [&prompts](const QString& text) { prompts.error(text); });
//   image->SetBorderStyle(TpDBImage::Border::None);
//   image->SetStretch(true);
//   image->SetDataSource(&database.tPicture());
//   image->SetDataField("PICTURE");

#include "db/Field.h"
#include "notepad/StoredPicture.h"

#include <QByteArray>
#include <QColor>
#include <QFrame>
#include <QImage>
#include <QPointer>
#include <QString>

#include <optional>

class DataSet;

class TpDBImage : public QFrame
{
    Q_OBJECT

public:
    enum class Border
    {
        None,
        Single // a sunken edge two pixels wide
    };

    // 105 x 105 pixels, bound to nothing, a tab stop (focus policy Qt::StrongFocus;
    // Qt::NoFocus takes it out of the tab order and leaves it unfocused by a click).
    explicit TpDBImage(QWidget* parent = nullptr);
    ~TpDBImage() override;

    // The data set and the name of its large-object field shown. Binding loads the
    // current row's picture at once, so connect `failed` first.
    DataSet* DataSource() const;
    void SetDataSource(DataSet* dataSet);
    const QString& DataField() const { return m_dataField; }
    void SetDataField(const QString& field);

    // Cut and paste do nothing. Default false.
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool readOnly) { m_readOnly = readOnly; }
    // Load the picture as soon as the row or the field changes; when false, the
    // placeholder shows until Enter or a double click. Default true.
    bool AutoDisplay() const { return m_autoDisplay; }
    void SetAutoDisplay(bool autoDisplay);
    // Fit the picture into the control, keeping its proportions. Default false.
    bool Stretch() const { return m_stretch; }
    void SetStretch(bool stretch);
    // Without Stretch: centre the picture at its natural size. Default true.
    bool Center() const { return m_center; }
    void SetCenter(bool center);
    // Default Single.
    Border BorderStyle() const { return m_border; }
    void SetBorderStyle(Border border);
    // The fill colour of the client area (the palette's base colour by default).
    QColor Color() const { return m_color; }
    void SetColor(const QColor& color);

    // The picture shown (null when none), its kind (Bitmap for a pasted one; nullopt
    // when there is none), whether it is loaded for the current row, and whether a cut
    // or paste still waits to be written into the field.
    const QImage& Picture() const { return m_picture; }
    std::optional<PictureKind> PictureFormat() const { return m_kind; }
    bool PictureLoaded() const { return m_loaded; }
    bool Modified() const { return m_modified; }

    // Loads the picture from the field unless it is loaded already; throws
    // OperatorError when the stored bytes cannot be read (the placeholder stays).
    void LoadFieldPicture();
    // The clipboard operations, also for the window's cut, copy and paste commands.
    // Cut and paste throw OperatorError when the data set refuses to edit.
    void CopyPicture();
    void CutPicture();
    void PastePicture();

    QSize sizeHint() const override { return {105, 105}; }

signals:
    // An error of the control's own reactions, with its text for the error box.
    void failed(const QString& text);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    std::optional<Field> BoundField() const;
    QString PlaceholderText() const;
    void DataChange();
    void FieldEdited(int row);
    void UpdateData();
    bool EditThroughLink();
    void ChangePicture(const QImage& picture, std::optional<PictureKind> kind, bool byOperator);
    template <typename Action> void Reporting(Action&& action);

    QPointer<DataSet> m_dataSet;
    QString m_dataField;
    bool m_readOnly = false;
    bool m_autoDisplay = true;
    bool m_stretch = false;
    bool m_center = true;
    Border m_border = Border::Single;
    QColor m_color;

    QImage m_picture;
    std::optional<PictureKind> m_kind;
    bool m_loaded = false;
    bool m_modified = false;
    QByteArray m_seenBytes; // the field's value as of the last change the control saw
    bool m_writing = false; // the control is writing the field itself
};
