#pragma once
// The sales receipts: making a numbered, priced receipt from the current archive row
// (bCreateOrderClick), showing the current receipt in the receipts page's preview pane
// with its total in words (bShowOrderClick), and keeping the pane from showing a
// receipt that is no longer the current one or has been changed (tOrderAfterEdit). The
// receipt list itself (archive/ReceiptList.h) is set up here over the same data set.
//
// Wiring: the main window passes the list, the button and the pane of the receipts
// page, the archive and receipt data sets, the two procedures, its report component
// `fr` (with the data source "dbdsOrder" over the current row of tOrder registered),
// the protocol (for the idle command), the prompts and clock seams, the catalog lookup
// and the path of the receipt template. It connects bCreateOrder and bShowOrder to the
// handlers under its handler guard, and receiptsPageWanted to selecting the receipts
// page. The Service page drives SetDeletingAllowed with the receipt-deletion
// permission; until it does, rows cannot be deleted from the list.
//
// Failures are the database's: an error in any step shows the client's text through
// the handler guard and stops the action where it is. Before the new row is appended
// nothing has changed; after it the row stays in insert state in the list and the page
// does not change.

#include <QObject>
#include <QString>

#include <functional>

class Clock;
class DataSet;
class DeviceProtocol;
class OperatorPrompts;
class QPushButton;
class QTableView;
class ReceiptList;
class ReportComponent;
class ReportPreview;
class StoredProc;

class SalesReceipts : public QObject
{
    Q_OBJECT
public:
    struct Widgets
    {
        QTableView* grOrders;
        QPushButton* bShowOrder;
        ReportPreview* frPreview;
    };
    struct Services
    {
        DataSet& t;      // the archive: its current row is sold
        DataSet& tOrder; // the receipts
        StoredProc& spNextNumber;
        StoredProc& pGetPrice;
        ReportComponent& fr;
        DeviceProtocol& protocol; // the idle command, when the link is open
        OperatorPrompts& prompts;
        Clock& clock;
        std::function<QString(int)> messageText;
        QString templatePath; // ProgramDir + "order_report.frf"
    };

    // The fixed description of every receipt made from the archive.
    static QString KeyDescription();

    SalesReceipts(const Widgets& widgets, Services services, QObject* parent = nullptr);
    ~SalesReceipts() override;

    // Makes a receipt from the current archive row, in this order: the next number,
    // the price of the row's key type, a new row appended and filled, posted; the idle
    // command when the link is open; the receipts page; the receipt shown.
    void bCreateOrderClick();
    // Stores a pending edit of the current receipt, then shows it in the pane with
    // the template read afresh, its total in words, zoomed to the page width. With the
    // template missing the layout last read from it is used; when the shared report
    // component holds another print's layout instead, nothing is shown.
    void bShowOrderClick();
    // Empties the pane: the receipt it showed is no longer current, or is changing.
    void tOrderAfterEdit();

    ReceiptList& List() { return *m_list; }

public slots:
    // The receipt-deletion permission for Ctrl+Delete in the list.
    void SetDeletingAllowed(bool allowed);

signals:
    // The new receipt is to be shown: make the receipts page the current page.
    void receiptsPageWanted();

private:
    QString ArchiveKeyCode();

    Widgets m_w;
    Services m_s;
    ReceiptList* m_list;
};
