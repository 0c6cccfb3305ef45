// The archive print dialog.

#include "archive/uPrintSetup.h"

#include "db/ArchiveDatabase.h"
#include "report/data/DataSetSource.h"
#include "report/ui/ReportComponent.h"
#include "report/ui/ReportPreview.h"
#include "support/Clock.h"
#include "support/HandlerGuard.h"

#include <QDateEdit>
#include <QDialog>
#include <QDir>
#include <QGuiApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

// m_frDataset reads *m_t and m_fr reads m_frDataset, so the members are built in this order.
TfmPrintSetup::TfmPrintSetup(const Widgets& widgets, Services services, QObject* parent)
    : QObject(parent), m_w(widgets), m_s(std::move(services)),
      m_t(std::make_unique<DataSet>(m_s.tr, nullptr, ArchiveDataSets::PrintArchive())),
      m_frDataset(std::make_unique<DataSetSource>(*m_t, DataSetSource::Rows::AllRows)),
      m_fr(new ReportComponent(m_s.prompts, m_s.clock, m_w.dialog, this))
{
    m_fr->setObjectName(QStringLiteral("fr"));
    m_fr->SetDataSource(QStringLiteral("frDataset"), m_frDataset.get());
    const QDate started = m_s.clock.now().date();
    m_w.dtStart->setDate(started);
    m_w.dtEnd->setDate(started);
    connect(m_w.SpeedButton1, &QPushButton::clicked, this,
            m_s.guard.Guarded([this] { SpeedButton1Click(); }));
}

TfmPrintSetup::~TfmPrintSetup() = default;

void TfmPrintSetup::bPrintArchClick()
{
    QDialog* dialog = m_w.dialog;
    // The dialog is sized first so that centring uses its final rectangle; the owner's screen is
    // used, or else the primary screen.
    dialog->adjustSize();
    const QWidget* owner = dialog->parentWidget();
    if (QScreen* screen = owner && owner->screen() ? owner->screen() : QGuiApplication::primaryScreen())
        dialog->move(screen->availableGeometry().center() - dialog->rect().center());
    // Returns when OK accepts the dialog or the dialog is closed.
    dialog->exec();
}

void TfmPrintSetup::SpeedButton1Click()
{
    m_fr->LoadFromFile(QDir(m_s.programDir).filePath(QStringLiteral("keys_report.frf")));
    // Closed first so that the changed macro and parameters apply when the data set is opened
    // again.
    m_t->Close();
    Macro& where = m_t->MacroByName(QStringLiteral("where"));
    // For all rows the where macro is cleared, and the two parameters go unused.
    if (m_w.rbAll->isChecked()) {
        where.Clear();
    } else {
        where.SetDefault();
        // From 1 to 5 March the bounds are 1 March 00:00 and 6 March 00:00, so the range reaches
        // the end of the last day.
        m_t->ParamByName(QStringLiteral("start")).SetDateTime(m_w.dtStart->date().startOfDay());
        m_t->ParamByName(QStringLiteral("end")).SetDateTime(m_w.dtEnd->date().addDays(1).startOfDay());
    }
    m_t->Open();
    // Returns once the preview is closed; accept then ends the exec in bPrintArchClick.
    m_fr->ShowReport();
    m_w.dialog->accept();
}
