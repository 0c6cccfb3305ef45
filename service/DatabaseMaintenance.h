#pragma once
// Upkeep of the archive database from the Service page: a backup copy of the database
// file, clearing the key archive (its numbering starts again at 1), clearing the
// receipt list (its numbering runs on), and the two permissions to delete single rows
// from the archive list and from the receipt list.
//
// The permissions are the SETUP row, edited through two bound check boxes whose columns
// run crosswise to the lists they govern: cbDelFromKeys is DEL_ORDER, cbDelFromOrders
// DEL_ARCH. A click only edits the row; the row is stored and the permissions are
// applied when the operator leaves the Service page (and applied at start-up), by the
// two deletable signals, which the lists' owners follow.
//
// The copy disconnects from the database and always ends the program afterwards, as its
// question says; from its confirmation on, nothing the device sends is taken any more.
// The file copy itself can damage neither the database nor the chosen target (see
// DatabaseFileCopy.h).
//
// Wiring: the main window passes the two check boxes, the database and the services
// below, connects bCopyBase, bDelAllKeys and bDelAllOrder to the handlers under its
// guard, calls ApplyDeletePermissions once the database is open and PageShown on every
// page change, and follows the signals. Whether the check boxes and clearing buttons can
// be pressed is service access's decision.

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class ArchiveDatabase;
class DataCheckBox;
class HandlerGuard;
class OperatorPrompts;
class QCheckBox;
class SerialLink;

class DatabaseMaintenance : public QObject
{
    Q_OBJECT
public:
    struct Widgets
    {
        QCheckBox* cbDelFromKeys;
        QCheckBox* cbDelFromOrders;
    };
    struct Services
    {
        ArchiveDatabase& database;
        SerialLink& link; // its input is held once the copy has begun
        OperatorPrompts& prompts;
        HandlerGuard& guard; // a refused click on a permission box is shown through it
        QString dataFolder;  // where the save dialog starts: the program's "data" folder
        std::function<QString(int)> messageText;
    };

    DatabaseMaintenance(const Widgets& widgets, Services services, QObject* parent = nullptr);
    ~DatabaseMaintenance() override;

    void bCopyBaseClick();
    void bDelAllKeysClick();
    void bDelAllOrderClick();

    // The check boxes' permissions to the lists, by the two signals.
    void ApplyDeletePermissions();
    // A page is shown after a page change: when it is not the Service page and a
    // permission was changed, the SETUP row is stored and the permissions applied.
    void PageShown(bool servicePage);

    static QString CopyQuestion();
    // The copy's failure, with the system's error code.
    static QString CopyFailed(int systemError);

signals:
    // Single rows of the key archive list may be deleted (Ctrl+Delete), or not.
    void keysDeletableChanged(bool deletable);
    // Single rows of the receipt list may be deleted, or not.
    void ordersDeletableChanged(bool deletable);
    // The receipt list was emptied: the receipt preview shows nothing any more.
    void ordersCleared();
    // The database copy is over: the program ends.
    void closeRequested();

private:
    // Runs one maintenance statement in its own transaction and commits it.
    void Execute(const QString& sql);

    Widgets m_w;
    Services m_s;
    std::unique_ptr<DataCheckBox> m_delFromKeys;
    std::unique_ptr<DataCheckBox> m_delFromOrders;
};
