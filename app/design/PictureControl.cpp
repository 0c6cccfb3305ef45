// The Cyfral page's picture control as the design builds it.

#include "app/design/PictureControl.h"

#include "notepad/uDBImages.h"

#include <QSplitter>

namespace WindowDesign {

TpDBImage* BuildPictureControl(QSplitter* splitter, const QString& name)
{
    auto* picture = new TpDBImage(splitter);
    picture->setObjectName(name);
    picture->SetBorderStyle(TpDBImage::Border::None);
    picture->SetStretch(true);
    picture->setMinimumHeight(60);
    splitter->addWidget(picture);
    return picture;
}

} // namespace WindowDesign
