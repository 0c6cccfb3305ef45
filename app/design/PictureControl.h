#pragma once
// The Cyfral page's picture control as the design has it, built apart from the pages
// so the page builders need not see the data layer's names.

#include <QString>

class QSplitter;
class TpDBImage;

namespace WindowDesign {

// A picture control named name, added to the splitter: no border and Stretch on, every
// other setting at its default.
TpDBImage* BuildPictureControl(QSplitter* splitter, const QString& name);

} // namespace WindowDesign
