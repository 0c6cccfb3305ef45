// The Cyfral page: loading a picture file and printing the reference.

#include "notepad/CyfralReference.h"

#include "db/DataSet.h"
#include "notepad/CyfralList.h"
#include "notepad/DataMemo.h"
#include "notepad/DataNavigator.h"
#include "notepad/NotepadMessages.h"
#include "notepad/PictureFile.h"
#include "notepad/uDBImages.h"
#include "report/data/DataSetSource.h"
#include "report/ui/ReportComponent.h"
#include "report/ui/ReportPreview.h"
#include "support/HandlerGuard.h"
#include "support/OperatorPrompts.h"

#include <QDir>
#include <QScopeGuard>
#include <QToolButton>

const QString CyfralReference::PictureDialogTitle = QStringLiteral("Выбор картинки");
// One entry described as "JPEG Image File (*.jpg,*.jpeg)" with the patterns *.jpg and
// *.jpeg (the dialog takes the patterns from the last parentheses).
const QString CyfralReference::PictureFilter =
    QStringLiteral("JPEG Image File (*.jpg,*.jpeg) (*.jpg *.jpeg)");

namespace {

// The rows stored: a row being inserted is not one of them yet.
int StoredRows(const DataSet& t)
{
    return t.LoadedCount() - (t.State() == DataSetState::Insert ? 1 : 0);
}

} // namespace

CyfralReference::CyfralReference(const Widgets& widgets, Services services, QObject* parent)
    : QObject(parent), m_w(widgets), m_s(std::move(services)),
      m_list(std::make_unique<CyfralList>(m_s.tPicture, *widgets.DBGridEh1, m_s.prompts, m_s.guard)),
      m_navigator(std::make_unique<DataNavigator>(
          DataNavigator::Buttons{widgets.nbInsert, widgets.nbDelete, widgets.nbPost, widgets.nbCancel},
          m_s.tPicture, m_s.prompts, m_s.guard)),
      m_description(std::make_unique<DataMemo>(*widgets.DBMemo1, m_s.tPicture, "DESCRIPTION", m_s.guard)),
      m_dbtPicture(std::make_unique<DataSetSource>(m_s.tPicture, DataSetSource::Rows::AllRows))
{
    TpDBImage* picture = widgets.pDBImage1;
    connect(picture, &TpDBImage::failed, this, [this](const QString& text) { m_s.prompts.error(text); });
    picture->SetDataSource(&m_s.tPicture);
    picture->SetDataField("PICTURE");
    m_s.fr.SetDataSource("dbtPicture", m_dbtPicture.get());
    // A new entry from the navigator is ready for its name to be typed.
    connect(widgets.nbInsert, &QToolButton::clicked, this, [this] {
        if (m_s.tPicture.State() == DataSetState::Insert)
            m_list->EditName();
    });
}

CyfralReference::~CyfralReference() = default;

void CyfralReference::SpeedButton1Click()
{
    const QString fileName = m_s.prompts.openPictureFileName(PictureDialogTitle, PictureFilter);
    if (fileName.isEmpty())
        return;
    // Read before the entry changes, so a file that cannot be stored changes nothing.
    const QByteArray bytes = ReadPictureFile(fileName);
    DataSet& t = m_s.tPicture;
    if (StoredRows(t) == 0)
        t.Append();
    else
        t.Edit();
    t.FieldByName("PICTURE").SetBytes(bytes);
    t.Post();
}

void CyfralReference::bPrintCyfralClick()
{
    ReportComponent& fr = m_s.fr;
    fr.SetPreview(nullptr);
    fr.SetTitle(m_s.messageText(NotepadMessages::CyfralListTitle));
    DataSet& t = m_s.tPicture;
    if (t.IsEditing())
        t.Post();
    fr.LoadFromFile(QDir(m_s.programDir).filePath("CyfralList.frf"));
    {
        // The report walks every entry: meanwhile the picture control decodes (and
        // complains about) none of the pictures it passes, and shows the current
        // entry's again when the walk is done, before the preview opens.
        TpDBImage* picture = m_w.pDBImage1;
        const bool autoDisplay = picture->AutoDisplay();
        picture->SetAutoDisplay(false);
        const auto restore = qScopeGuard([picture, autoDisplay] { picture->SetAutoDisplay(autoDisplay); });
        fr.PrepareReport();
    }
    fr.ShowPreparedReport();
}
