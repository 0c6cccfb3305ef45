// The open dialog for a picture file, with its preview.

#include "support/ui/PictureFileDialog.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QImageReader>
#include <QLabel>

namespace {

constexpr int PreviewSize = 200;
// A preview passes over files and pictures far beyond any key's photograph.
constexpr qint64 PreviewFileLimit = qint64(64) * 1024 * 1024;
constexpr qint64 PreviewPixelLimit = qint64(64) * 1024 * 1024;

} // namespace

PictureFileDialog::PictureFileDialog(QWidget* parent, const QString& title, const QString& filter)
    : QFileDialog(parent, title, QString(), filter), m_preview(new QLabel(this))
{
    setOption(QFileDialog::DontUseNativeDialog);
    setOption(QFileDialog::HideNameFilterDetails);
    setAcceptMode(QFileDialog::AcceptOpen);
    setFileMode(QFileDialog::ExistingFile);

    m_preview->setFixedSize(PreviewSize + 4, PreviewSize + 4);
    m_preview->setAlignment(Qt::AlignCenter);
    m_preview->setFrameShape(QFrame::StyledPanel);
    m_preview->setWordWrap(true);
    if (auto* grid = qobject_cast<QGridLayout*>(layout()))
        grid->addWidget(m_preview, 0, grid->columnCount(), grid->rowCount(), 1, Qt::AlignTop);
    resize(820, 480);
    ShowPreview(QString());
    connect(this, &QFileDialog::currentChanged, this, &PictureFileDialog::ShowPreview);
}

bool PictureFileDialog::ShowPreview(const QString& fileName)
{
    const QFileInfo file(fileName);
    QImage picture;
    if (!fileName.isEmpty() && file.isFile() && file.size() <= PreviewFileLimit) {
        QImageReader reader(fileName);
        const QSize size = reader.size();
        if (size.isValid() && qint64(size.width()) * size.height() <= PreviewPixelLimit) {
            reader.setScaledSize(
                size.scaled(PreviewSize, PreviewSize, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
            picture = reader.read();
        }
    }
    if (picture.isNull()) {
        m_preview->setPixmap(QPixmap());
        m_preview->setText(QStringLiteral("Нет картинки"));
        return false;
    }
    m_preview->setPixmap(QPixmap::fromImage(picture));
    return true;
}
