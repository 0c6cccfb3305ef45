// The Notepad page's tool bar and the data set events it follows.

#include "notepad/Notepad.h"

#include "db/DataSet.h"
#include "notepad/NotepadList.h"
#include "notepad/NotepadMessages.h"
#include "support/Clock.h"
#include "support/OperatorPrompts.h"

#include <QPushButton>

Notepad::Notepad(const Widgets& widgets, Services services, QObject* parent)
    : QObject(parent), m_w(widgets), m_s(std::move(services)),
      m_list(std::make_unique<NotepadList>(m_s.tNotepad, *widgets.grNotepad, m_s.prompts, m_s.guard))
{
    DataSet& t = m_s.tNotepad;
    connect(&t, &DataSet::afterInsert, this, &Notepad::tNotepadAfterInsert);
    connect(&t, &DataSet::afterEdit, this, &Notepad::tNotepadAfterEdit);
    connect(&t, &DataSet::afterPost, this, &Notepad::tNotepadAfterPost);
    connect(&t, &DataSet::afterCancel, this, &Notepad::tNotepadAfterCancel);
    connect(&t, &DataSet::afterDelete, this, &Notepad::tNotepadAfterDelete);
    SetNotepadButtons(t.IsEditing());
}

Notepad::~Notepad() = default;

void Notepad::bnpAddClick()
{
    DataSet& t = m_s.tNotepad;
    t.First();
    t.Insert();
    t.FieldByName("DATETIME").SetDateTime(m_s.clock.now());
    m_list->FocusComments();
}

void Notepad::bnpSaveClick()
{
    m_s.tNotepad.Post();
}

void Notepad::bnpCancelClick()
{
    m_s.tNotepad.Cancel();
}

void Notepad::bnpDelClick()
{
    DataSet& t = m_s.tNotepad;
    if (!t.IsOpen() || t.IsEmpty())
        return;
    if (m_s.prompts.confirm(m_s.messageText(NotepadMessages::DeleteNote)))
        t.Delete();
}

void Notepad::SetNotepadButtons(bool editing)
{
    m_w.bnpAdd->setEnabled(!editing);
    m_w.bnpSave->setEnabled(editing);
    m_w.bnpCancel->setEnabled(editing);
    m_w.bnpDel->setEnabled(!editing);
}

void Notepad::tNotepadAfterInsert()
{
    SetNotepadButtons(true);
}

void Notepad::tNotepadAfterEdit()
{
    SetNotepadButtons(true);
}

void Notepad::tNotepadAfterPost()
{
    SetNotepadButtons(false);
}

void Notepad::tNotepadAfterCancel()
{
    SetNotepadButtons(false);
}

void Notepad::tNotepadAfterDelete()
{
    // A note deleted from the grid while it was being edited leaves the data set
    // browsing; the buttons follow, instead of staying as they were for the edit.
    SetNotepadButtons(m_s.tNotepad.IsEditing());
}
