#pragma once
// The Cyfral page: a picture reference of Cyfral key variants in PICTURE through
// `tPicture`. The grid `DBGridEh1` (CyfralList.h) lists the entries' names and types,
// the navigator adds, deletes, saves and cancels entries, the picture control
// `pDBImage1` shows the entry's picture and `DBMemo1` its description. "Загрузить
// картинку..." stores a JPEG file chosen by the operator, unchanged, in the current
// entry; "Печать справочника" prints every entry from "CyfralList.frf". The page sends
// nothing to the device.
//
// Wiring: the main window passes the page's widgets, `tPicture`, its report component
// `fr` (which this unit gives the data source "dbtPicture"), the prompts, its handler
// guard, the program folder and the catalog lookup, and connects SpeedButton1 and
// bPrintCyfral to the two Click handlers under its guard.

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class CyfralList;
class DataMemo;
class DataNavigator;
class DataSet;
class DataSetSource;
class HandlerGuard;
class OperatorPrompts;
class QPlainTextEdit;
class QTableView;
class QToolButton;
class ReportComponent;
class TpDBImage;

class CyfralReference : public QObject
{
    Q_OBJECT

public:
    struct Widgets
    {
        QTableView* DBGridEh1;
        QToolButton* nbInsert;
        QToolButton* nbDelete;
        QToolButton* nbPost;
        QToolButton* nbCancel;
        TpDBImage* pDBImage1;
        QPlainTextEdit* DBMemo1;
    };
    struct Services
    {
        DataSet& tPicture;
        ReportComponent& fr;
        OperatorPrompts& prompts;
        HandlerGuard& guard;
        QString programDir; // where "CyfralList.frf" is read from
        std::function<QString(int)> messageText;
    };

    // The title and filter of the picture file dialog `pd`.
    static const QString PictureDialogTitle;
    static const QString PictureFilter;

    CyfralReference(const Widgets& widgets, Services services, QObject* parent = nullptr);
    ~CyfralReference() override;

    CyfralList& List() const { return *m_list; }

    // Loads a picture file, unchanged, into the current entry and posts it: into a new
    // entry when the table holds none, otherwise into the current one. A file larger
    // than a picture may be is refused before anything changes.
    void SpeedButton1Click();
    // Prints the reference in a preview window of its own, titled with message 159,
    // after storing an entry still being edited.
    void bPrintCyfralClick();

private:
    Widgets m_w;
    Services m_s;
    std::unique_ptr<CyfralList> m_list;
    std::unique_ptr<DataNavigator> m_navigator;
    std::unique_ptr<DataMemo> m_description;
    std::unique_ptr<DataSetSource> m_dbtPicture;
};
