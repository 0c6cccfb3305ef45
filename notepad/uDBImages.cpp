// The data-bound picture control: its link to the data set, loading, painting, the
// clipboard and the keys.

#include "notepad/uDBImages.h"

#include "db/DataSet.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QScopedValueRollback>

namespace {

enum class Command
{
    None,
    Copy,
    Cut,
    Paste,
    Load,
    Reset
};

Command KeyCommand(const QKeyEvent& event)
{
    const Qt::KeyboardModifiers modifiers =
        event.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    switch (event.key()) {
    case Qt::Key_Insert:
        if (modifiers == Qt::ShiftModifier)
            return Command::Paste;
        return modifiers == Qt::ControlModifier ? Command::Copy : Command::None;
    case Qt::Key_Delete:
        return modifiers == Qt::ShiftModifier ? Command::Cut : Command::None;
    case Qt::Key_X:
        return modifiers == Qt::ControlModifier ? Command::Cut : Command::None;
    case Qt::Key_C:
        return modifiers == Qt::ControlModifier ? Command::Copy : Command::None;
    case Qt::Key_V:
        return modifiers == Qt::ControlModifier ? Command::Paste : Command::None;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return modifiers == Qt::NoModifier ? Command::Load : Command::None;
    case Qt::Key_Escape:
        return modifiers == Qt::NoModifier ? Command::Reset : Command::None;
    default:
        return Command::None;
    }
}

// Where a stretched picture goes in a client area of size client: the whole area
// when either proportion is unknown, otherwise the widest or tallest rectangle of the
// picture's proportions, centred. The arithmetic is kept exactly as it is (doubles,
// truncation), so a picture lands on the same pixels in every version of the program.
QRect StretchedRect(QSize client, QSize picture)
{
    const int w = client.width();
    const int h = client.height();
    const double p = picture.width() == 0 ? 0.0 : double(picture.height()) / picture.width();
    const double c = w == 0 ? 0.0 : double(h) / w;
    if (p == 0.0 || c == 0.0)
        return QRect(0, 0, w, h);
    if (c > p) {
        const int drawn = int(w * p);
        return QRect(0, (h - drawn) / 2, w, drawn);
    }
    const int drawn = int(1.0 / (p / h));
    return QRect((w - drawn) / 2, 0, drawn, h);
}

// Where a picture at its natural size goes: centred (cut on both sides when larger
// than the client area) or at the top-left corner.
QRect NaturalRect(QSize client, QSize picture, bool center)
{
    if (!center)
        return QRect(QPoint(0, 0), picture);
    return QRect(QPoint((client.width() - picture.width()) / 2, (client.height() - picture.height()) / 2),
                 picture);
}

bool IsLargeObject(FieldKind kind)
{
    return kind == FieldKind::Binary || kind == FieldKind::Memo;
}

} // namespace

TpDBImage::TpDBImage(QWidget* parent) : QFrame(parent)
{
    m_color = palette().color(QPalette::Base);
    setFocusPolicy(Qt::StrongFocus);
    SetBorderStyle(Border::Single);
    resize(105, 105);
    // The placeholder names the control while no field is bound.
    connect(this, &QObject::objectNameChanged, this, [this] {
        if (!m_loaded)
            update();
    });
}

TpDBImage::~TpDBImage() = default;

// Runs an action of the control's own and gives its error to `failed`.
template <typename Action> void TpDBImage::Reporting(Action&& action)
{
    try {
        action();
    } catch (const std::exception& error) {
        emit failed(QString::fromUtf8(error.what()));
    }
}

// Properties

DataSet* TpDBImage::DataSource() const
{
    return m_dataSet.data();
}

void TpDBImage::SetDataSource(DataSet* dataSet)
{
    if (m_dataSet == dataSet)
        return;
    if (m_dataSet)
        disconnect(m_dataSet, nullptr, this, nullptr);
    m_dataSet = dataSet;
    if (dataSet) {
        const auto change = [this] { DataChange(); };
        for (void (DataSet::*signal)() : {&DataSet::afterOpen, &DataSet::afterClose, &DataSet::afterScroll,
                                          &DataSet::afterPost, &DataSet::afterCancel})
            connect(dataSet, signal, this, change);
        connect(dataSet, &DataSet::rowChanged, this, &TpDBImage::FieldEdited);
        connect(dataSet, &DataSet::updateRecord, this, [this] {
            if (m_modified)
                Reporting([this] { UpdateData(); });
        });
        // By the time destroyed() arrives the data set is no more than a QObject.
        connect(dataSet, &QObject::destroyed, this, [this] {
            m_dataSet = nullptr;
            DataChange();
        });
    }
    DataChange();
}

void TpDBImage::SetDataField(const QString& field)
{
    if (m_dataField == field)
        return;
    m_dataField = field;
    DataChange();
}

void TpDBImage::SetAutoDisplay(bool autoDisplay)
{
    if (m_autoDisplay == autoDisplay)
        return;
    m_autoDisplay = autoDisplay;
    if (autoDisplay)
        Reporting([this] { LoadFieldPicture(); });
}

void TpDBImage::SetStretch(bool stretch)
{
    m_stretch = stretch;
    update();
}

void TpDBImage::SetCenter(bool center)
{
    m_center = center;
    update();
}

void TpDBImage::SetBorderStyle(Border border)
{
    m_border = border;
    if (border == Border::Single) {
        setFrameStyle(QFrame::Panel | QFrame::Sunken);
        setLineWidth(2);
    } else {
        setFrameStyle(QFrame::NoFrame);
    }
    update();
}

void TpDBImage::SetColor(const QColor& color)
{
    m_color = color;
    update();
}

// The link to the data set

std::optional<Field> TpDBImage::BoundField() const
{
    if (!m_dataSet || !m_dataSet->IsOpen())
        return std::nullopt;
    const int index = m_dataSet->FieldIndex(m_dataField);
    if (index < 0)
        return std::nullopt;
    return Field(*m_dataSet, index);
}

QString TpDBImage::PlaceholderText() const
{
    const std::optional<Field> field = BoundField();
    return QLatin1Char('(') + (field ? field->Name() : objectName()) + QLatin1Char(')');
}

// The row or the field changed: the picture shown so far is dropped. Loading it is no
// change of the operator's, so the modified mark is cleared whatever happens.
void TpDBImage::DataChange()
{
    m_picture = QImage();
    m_kind.reset();
    m_loaded = false;
    const std::optional<Field> field = BoundField();
    m_seenBytes = field && IsLargeObject(field->Kind()) ? field->AsBytes() : QByteArray();
    update();
    m_modified = false;
    if (m_autoDisplay)
        Reporting([this] { LoadFieldPicture(); });
}

// A field of the edited row was set (by the page, loading a picture file): the control
// follows when its own field took another value.
void TpDBImage::FieldEdited(int row)
{
    if (m_writing || !m_dataSet || !m_dataSet->IsEditing() || row != m_dataSet->CurrentRow())
        return;
    const std::optional<Field> field = BoundField();
    if (!field || !IsLargeObject(field->Kind()))
        return;
    const QByteArray bytes = field->AsBytes();
    if (bytes.isSharedWith(m_seenBytes) || bytes == m_seenBytes)
        return;
    DataChange();
}

void TpDBImage::LoadFieldPicture()
{
    const std::optional<Field> field = BoundField();
    if (!field || m_loaded || !IsLargeObject(field->Kind()))
        return;
    const QByteArray bytes = field->AsBytes();
    if (bytes.isEmpty()) {
        ChangePicture(QImage(), std::nullopt, false);
        return;
    }
    const std::optional<PictureKind> kind = StoredPictureKind(bytes);
    if (!kind)
        return; // bytes of another kind are never decoded: the placeholder stays
    ChangePicture(DecodeStoredPicture(bytes, *kind), kind, false);
}

// Writes a cut or pasted picture into the field: a bitmap as a bitmap file, anything
// else (no picture after a cut) as an empty field.
void TpDBImage::UpdateData()
{
    std::optional<Field> field = BoundField();
    if (!field)
        return;
    {
        const QScopedValueRollback<bool> writing(m_writing, true);
        if (m_kind == PictureKind::Bitmap && !m_picture.isNull())
            field->SetBytes(BitmapFileImage(m_picture));
        else
            field->Clear();
    }
    m_seenBytes = field->AsBytes();
    m_modified = false;
}

bool TpDBImage::EditThroughLink()
{
    if (m_readOnly || !BoundField())
        return false;
    if (!m_dataSet->IsEditing())
        m_dataSet->Edit();
    return m_dataSet && m_dataSet->IsEditing();
}

// A cut or a paste is always the operator's change and is written when the row is,
// even over a picture that could not be shown: dropping it at the post because the
// stored bytes were unreadable would lose the very picture meant to replace them.
void TpDBImage::ChangePicture(const QImage& picture, std::optional<PictureKind> kind, bool byOperator)
{
    m_picture = picture;
    m_kind = picture.isNull() ? std::nullopt : kind;
    if (byOperator)
        m_modified = true;
    m_loaded = true;
    update();
}

// The clipboard

void TpDBImage::CopyPicture()
{
    if (!m_picture.isNull())
        QGuiApplication::clipboard()->setImage(m_picture);
}

void TpDBImage::CutPicture()
{
    if (m_picture.isNull() || !EditThroughLink())
        return;
    CopyPicture();
    ChangePicture(QImage(), std::nullopt, true);
}

void TpDBImage::PastePicture()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasImage() || !EditThroughLink())
        return;
    const QImage picture = qvariant_cast<QImage>(data->imageData());
    if (!picture.isNull())
        ChangePicture(picture, PictureKind::Bitmap, true);
}

// Painting

void TpDBImage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    drawFrame(&painter);
    const QRect client = contentsRect();
    painter.setClipRect(client);
    painter.fillRect(client, m_color);
    if (m_loaded) {
        if (!m_picture.isNull()) {
            const QRect target = m_stretch ? StretchedRect(client.size(), m_picture.size())
                                           : NaturalRect(client.size(), m_picture.size(), m_center);
            painter.setRenderHint(QPainter::SmoothPixmapTransform, m_stretch);
            painter.drawImage(target.translated(client.topLeft()), m_picture);
        }
    } else {
        painter.setFont(font());
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(client, Qt::AlignCenter, PlaceholderText());
    }
    if (window()->focusWidget() == this) {
        painter.setPen(palette().color(QPalette::WindowText));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(client.adjusted(0, 0, -1, -1));
    }
}

// Keys, mouse and focus

bool TpDBImage::event(QEvent* event)
{
    // The control's own keys come before the window's shortcuts for the same keys.
    if (event->type() == QEvent::ShortcutOverride &&
        KeyCommand(*static_cast<QKeyEvent*>(event)) != Command::None) {
        event->accept();
        return true;
    }
    return QFrame::event(event);
}

void TpDBImage::keyPressEvent(QKeyEvent* event)
{
    const Command command = KeyCommand(*event);
    switch (command) {
    case Command::None:
        QFrame::keyPressEvent(event);
        return;
    case Command::Copy:
        CopyPicture();
        break;
    case Command::Cut:
        Reporting([this] { CutPicture(); });
        break;
    case Command::Paste:
        Reporting([this] { PastePicture(); });
        break;
    case Command::Load:
        Reporting([this] { LoadFieldPicture(); });
        break;
    case Command::Reset:
        DataChange();
        break;
    }
    event->accept();
}

void TpDBImage::mouseDoubleClickEvent(QMouseEvent* event)
{
    QFrame::mouseDoubleClickEvent(event);
    Reporting([this] { LoadFieldPicture(); });
}

void TpDBImage::focusInEvent(QFocusEvent* event)
{
    QFrame::focusInEvent(event);
    update();
}

void TpDBImage::focusOutEvent(QFocusEvent* event)
{
    QFrame::focusOutEvent(event);
    if (m_modified && m_dataSet && m_dataSet->IsEditing()) {
        try {
            UpdateData();
        } catch (const std::exception& error) {
            // The operator stays on the picture that could not be written.
            setFocus();
            emit failed(QString::fromUtf8(error.what()));
        }
    }
    update();
}
