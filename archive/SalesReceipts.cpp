// Making, listing and showing sales receipts.

#include "archive/SalesReceipts.h"

#include "archive/OrderMessages.h"
#include "archive/ReceiptList.h"
#include "archive/RoubleUnit.h"
#include "db/DataSet.h"
#include "db/StoredProc.h"
#include "device/DeviceProtocol.h"
#include "report/ui/ReportComponent.h"
#include "report/ui/ReportPreview.h"
#include "support/Clock.h"

#include <QTableView>

QString SalesReceipts::KeyDescription()
{
    return QStringLiteral(u"Домофонный ключ");
}

SalesReceipts::SalesReceipts(const Widgets& widgets, Services services, QObject* parent)
    : QObject(parent), m_w(widgets), m_s(std::move(services)),
      m_list(new ReceiptList(m_s.tOrder, *m_w.grOrders, m_s.prompts, this))
{
    m_w.frPreview->SetPrompts(&m_s.prompts);
    m_s.fr.SetTitle(m_s.messageText(OrderMessages::ReceiptTitle));
    // A preview belongs to the current, unchanged receipt only.
    DataSet& tOrder = m_s.tOrder;
    connect(&tOrder, &DataSet::afterEdit, this, &SalesReceipts::tOrderAfterEdit);
    connect(&tOrder, &DataSet::afterScroll, this, &SalesReceipts::tOrderAfterEdit);
    connect(&tOrder, &DataSet::newRecord, this, &SalesReceipts::tOrderAfterEdit);
}

SalesReceipts::~SalesReceipts() = default;

QString SalesReceipts::ArchiveKeyCode()
{
    // Each code value followed by a blank, then the ends trimmed: a missing value
    // leaves two blanks inside, and an empty archive an empty code.
    QString code;
    for (int position = 1; position <= 8; ++position)
        code += m_s.t.FieldByName(QStringLiteral("C%1").arg(position)).AsString() + u' ';
    return code.trimmed();
}

void SalesReceipts::bCreateOrderClick()
{
    DataSet& t = m_s.t;
    DataSet& tOrder = m_s.tOrder;

    m_s.spNextNumber.ExecProc();
    const int number = m_s.spNextNumber.FieldByName("NEXTNUMBER").AsInteger();

    const int keyType = t.FieldByName("KEY_TYPE").AsInteger();
    m_s.pGetPrice.ParamByName("KEY_TYPE").SetInteger(keyType);
    m_s.pGetPrice.ExecProc();
    // The price goes on as the data layer holds it: the NUMERIC's exact kopecks come
    // back unchanged when the same value is stored (NULL reads as 0).
    const double price = m_s.pGetPrice.FieldByName("PRICE").AsFloat();

    tOrder.Append();
    tOrder.FieldByName("NUMBER").SetInteger(number);
    tOrder.FieldByName("ORDERDATE").SetDateTime(m_s.clock.now());
    tOrder.FieldByName("DESCRIPT").SetString(KeyDescription());
    tOrder.FieldByName("KEY_TYPE").SetInteger(keyType);
    tOrder.FieldByName("PRICE").SetFloat(price);
    tOrder.FieldByName("KEYCODE").SetString(ArchiveKeyCode());
    tOrder.FieldByName("WARECOUNT").SetInteger(t.FieldByName("MAKED_KEYS").AsInteger());
    tOrder.Post();

    m_s.protocol.SendIdle();
    emit receiptsPageWanted();
    bShowOrderClick();
}

void SalesReceipts::bShowOrderClick()
{
    DataSet& tOrder = m_s.tOrder;
    if (tOrder.IsEditing())
        tOrder.Post();

    ReportComponent& fr = m_s.fr;
    fr.LoadFromFile(m_s.templatePath);
    // A missing template is not reported and leaves the layout last loaded in force:
    // the receipt's own, or the Cyfral list the shared component printed since. Only
    // the receipt's own is shown as a receipt.
    if (fr.LayoutPath() != m_s.templatePath) {
        m_w.frPreview->Clear();
        return;
    }
    fr.Variables().SetText("SumPr", AmountInWords(tOrder.FieldByName("TOTAL").AsFloat()));
    fr.SetPreview(m_w.frPreview);
    fr.SetTitle(m_s.messageText(OrderMessages::ReceiptTitle));
    fr.ShowReport();
    m_w.frPreview->ZoomToPageWidth();
}

void SalesReceipts::tOrderAfterEdit()
{
    m_w.frPreview->Clear();
}

void SalesReceipts::SetDeletingAllowed(bool allowed)
{
    m_list->SetDeletingAllowed(allowed);
}
