// The statistics print dialog.

#include "archive/uStatOfDay.h"

#include "db/ArchiveDatabase.h"
#include "keys/KeyCode.h"
#include "report/data/DataSetSource.h"
#include "report/ui/ReportComponent.h"
#include "report/ui/ReportPreview.h"
#include "support/Clock.h"
#include "support/HandlerGuard.h"

#include <QDateEdit>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

namespace {

// The days a statistics sheet covers, as its heading names them: one day, or the first
// and the last.
QString PeriodText(const QDate& first, const QDate& last)
{
    const QString format = QStringLiteral("dd.MM.yyyy");
    return first == last ? first.toString(format)
                         : first.toString(format) + QStringLiteral(" – ") + last.toString(format);
}

} // namespace

// m_dbds reads *m_tStat, so it is built after it.
TfmStatOfDay::TfmStatOfDay(const Widgets& widgets, Services services, QObject* parent)
    : QObject(parent), m_w(widgets), m_s(std::move(services)),
      m_tStat(std::make_unique<DataSet>(m_s.tr, nullptr, ArchiveDataSets::Statistics())),
      m_dbds(std::make_unique<DataSetSource>(*m_tStat, DataSetSource::Rows::AllRows)),
      m_fr(new ReportComponent(m_s.prompts, m_s.clock, m_w.dialog, this))
{
    m_fr->setObjectName(QStringLiteral("fr"));
    m_fr->SetDataSource(QStringLiteral("dbds"), m_dbds.get());
    const QDate started = m_s.clock.now().date();
    m_w.dtBegin->setDate(started);
    m_w.dtEnd->setDate(started);
    connect(m_w.SpeedButton1, &QPushButton::clicked, this,
            m_s.guard.Guarded([this] { SpeedButton1Click(); }));
    // Connected after the pickers are set, so the start-up dates do not fire it; any later change
    // of the begin date, typed or set, moves the end date.
    connect(m_w.dtBegin, &QDateEdit::dateChanged, this, m_s.guard.Guarded([this] { dtBeginChange(); }));
}

TfmStatOfDay::~TfmStatOfDay() = default;

void TfmStatOfDay::SpeedButton6Click()
{
    m_w.dialog->exec();
}

void TfmStatOfDay::dtBeginChange()
{
    m_w.dtEnd->setDate(m_w.dtBegin->date());
}

void TfmStatOfDay::SpeedButton1Click()
{
    m_fr->LoadFromFile(QDir(m_s.programDir).filePath(QStringLiteral("StatOfDay.frf")));
    DataSet& tStat = *m_tStat;
    // Closed first so that the macro and the period parameters apply when the data set is opened
    // again.
    tStat.Close();

    // Both choices print a period: today by the clock now (the pickers keep the day
    // the program started), or the pickers' days.
    tStat.MacroByName(QStringLiteral("datetime")).SetDefault();
    // Today comes from the clock at this print, not from the pickers, so a program left running
    // past midnight prints the new day.
    QDate first = m_s.clock.now().date();
    QDate last = first;
    if (!m_w.rbToday->isChecked()) {
        first = m_w.dtBegin->date();
        last = m_w.dtEnd->date();
    }
    tStat.ParamByName(QStringLiteral("dtBegin")).SetDateTime(first.startOfDay());
    // For 1 to 3 March the parameters are 1 March 00:00 and 4 March 00:00.
    tStat.ParamByName(QStringLiteral("dtEnd")).SetDateTime(last.addDays(1).startOfDay());
    tStat.Open();

    // The variables are filled before ShowReport, which prepares the pages.
    ReportVariables& variables = m_fr->Variables();
    const DeviceCounters& counters = m_s.counters;
    // The counters are copied as text, as the labels and the spin box show them at this moment.
    variables.SetText(QStringLiteral("lAllWrite"), counters.lAllWrite->text());
    variables.SetText(QStringLiteral("lAllErase"), counters.lAllErase->text());
    variables.SetText(QStringLiteral("lLimit"), counters.lLimit->text());
    variables.SetText(QStringLiteral("Period"), PeriodText(first, last));

    // These are running totals per family; a family with no row keeps a total of 0.
    qint64 dallas = 0;
    qint64 metakom = 0;
    qint64 cyfral = 0;
    // Each row gives one key type's count: Metakom-1 at 4 and Metakom-2 at 3 make lMetakom 7. A
    // type outside the six is skipped and counted in no total.
    for (tStat.First(); !tStat.Eof(); tStat.Next()) {
        const qint64 count = tStat.FieldByName(QStringLiteral("KEYSCOUNT")).AsInteger();
        switch (tStat.FieldByName(QStringLiteral("KEY_TYPE")).AsInteger()) {
        // Dallas is a single type, so its count is taken as it is and set once below as lDallas.
        case KeyTypeDallas:
            dallas = count;
            break;
        case KeyTypeMetakom1:
            variables.SetInteger(QStringLiteral("lMetakom1"), count);
            metakom += count;
            break;
        case KeyTypeMetakom2:
            variables.SetInteger(QStringLiteral("lMetakom2"), count);
            metakom += count;
            break;
        case KeyTypeCyfral1:
            variables.SetInteger(QStringLiteral("lCyf1"), count);
            cyfral += count;
            break;
        case KeyTypeCyfral2:
            variables.SetInteger(QStringLiteral("lCyf2"), count);
            cyfral += count;
            break;
        case KeyTypeCyfral3:
            variables.SetInteger(QStringLiteral("lCyf3"), count);
            cyfral += count;
            break;
        default:
            break;
        }
    }
    // The family totals are set even when they are 0, unlike the per-type variables; lTotalKeys is
    // their sum, for example 2 + 7 + 5 = 14.
    variables.SetInteger(QStringLiteral("lDallas"), dallas);
    variables.SetInteger(QStringLiteral("lMetakom"), metakom);
    variables.SetInteger(QStringLiteral("lCyf"), cyfral);
    variables.SetInteger(QStringLiteral("lTotalKeys"), dallas + metakom + cyfral);
    tStat.Close();

    // Preparing opens tStat again through dbds: the macro and the two parameters still
    // hold the period, so the report's rows are the same counts. Between prints it
    // stays closed.
    m_fr->SetTitle(QStringLiteral("Статистика"));
    // Returns once the preview is closed; tStat is then closed, and accept ends the exec in
    // SpeedButton6Click.
    m_fr->ShowReport();
    tStat.Close();
    m_w.dialog->accept();
}
