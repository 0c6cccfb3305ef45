#pragma once
// The Notepad page: a dated free-text notebook in NOTEPAD through `tNotepad`, newest
// note first. Its tool bar adds a note at the top stamped with the current date and
// time, saves or cancels the note being typed, and deletes the current note after
// message 135; the buttons follow the data set's state (SetNotepadButtons). The grid
// `grNotepad` is the notepad list (NotepadList.h).
//
// Wiring: the main window passes the page's widgets, `tNotepad`, the prompts, the
// clock, its handler guard and the catalog lookup, and connects the four buttons to
// the four Click handlers under its guard. The page change that leaves the Notepad
// page posts `tNotepad` (the window's own step); whatever an open cell editor still
// holds is written into the note first.

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class Clock;
class DataSet;
class HandlerGuard;
class NotepadList;
class OperatorPrompts;
class QPushButton;
class QTableView;

class Notepad : public QObject
{
    Q_OBJECT

public:
    struct Widgets
    {
        QPushButton* bnpAdd;
        QPushButton* bnpSave;
        QPushButton* bnpCancel;
        QPushButton* bnpDel;
        QTableView* grNotepad;
    };
    struct Services
    {
        DataSet& tNotepad;
        OperatorPrompts& prompts;
        const Clock& clock;
        HandlerGuard& guard;
        std::function<QString(int)> messageText;
    };

    Notepad(const Widgets& widgets, Services services, QObject* parent = nullptr);
    ~Notepad() override;

    NotepadList& List() const { return *m_list; }

    // A new note at the top, stamped with the current date and time; the operator
    // types it into the comment cell, which is made current.
    void bnpAddClick();
    void bnpSaveClick();
    void bnpCancelClick();
    // Asks message 135 and deletes the current note on OK; nothing with no notes.
    void bnpDelClick();

    void SetNotepadButtons(bool editing);

private:
    void tNotepadAfterInsert();
    void tNotepadAfterEdit();
    void tNotepadAfterPost();
    void tNotepadAfterCancel();
    void tNotepadAfterDelete();

    Widgets m_w;
    Services m_s;
    std::unique_ptr<NotepadList> m_list;
};
