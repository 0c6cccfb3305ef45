#pragma once
// The open dialog for a picture file, with a preview of the picture selected beside
// the list of files. Only the patterns of the filter show in its list of types (the
// description is shown as written). The preview reads at most a picture of sensible
// size, scaled down as it is decoded; anything else, or a file that is no picture,
// shows "Нет картинки".
//
//   PictureFileDialog dialog(parent, "Выбор картинки", "JPEG Image File (*.jpg,*.jpeg) (*.jpg *.jpeg)");
//   if (dialog.exec() == QDialog::Accepted) use(dialog.selectedFiles().constFirst());

#include <QFileDialog>

class QLabel;

class PictureFileDialog : public QFileDialog
{
    Q_OBJECT

public:
    PictureFileDialog(QWidget* parent, const QString& title, const QString& filter);

    // Shows the picture of the file in the preview (or says there is none). True when
    // a picture is shown.
    bool ShowPreview(const QString& fileName);
    QLabel* Preview() const { return m_preview; }

private:
    QLabel* m_preview;
};
