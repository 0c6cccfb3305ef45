// The navigator's four buttons.

#include "notepad/DataNavigator.h"

#include "db/DataSet.h"
#include "support/HandlerGuard.h"
#include "support/OperatorPrompts.h"

#include <QAbstractButton>

// The button states are refreshed after each data set event and state change, and once at the end,
// so they match the data set before any event arrives.
DataNavigator::DataNavigator(const Buttons& buttons, DataSet& dataSet, OperatorPrompts& prompts,
                             HandlerGuard& guard, QObject* parent)
    : QObject(parent), m_buttons(buttons), m_dataSet(dataSet), m_prompts(prompts)
{
    connect(buttons.insert, &QAbstractButton::clicked, this, guard.Guarded([this] { Insert(); }));
    connect(buttons.remove, &QAbstractButton::clicked, this, guard.Guarded([this] { Delete(); }));
    connect(buttons.post, &QAbstractButton::clicked, this, guard.Guarded([this] { Post(); }));
    connect(buttons.cancel, &QAbstractButton::clicked, this, guard.Guarded([this] { Cancel(); }));
    for (auto signal : {&DataSet::afterOpen, &DataSet::afterClose, &DataSet::afterScroll,
                        &DataSet::afterDelete, &DataSet::afterPost, &DataSet::afterCancel})
        connect(&dataSet, signal, this, &DataNavigator::UpdateButtons);
    connect(&dataSet, &DataSet::stateChanged, this, &DataNavigator::UpdateButtons);
    UpdateButtons();
}

void DataNavigator::Insert()
{
    m_dataSet.Insert();
}

void DataNavigator::Delete()
{
    // With no row there is nothing to delete, so nothing is asked.
    if (!m_dataSet.IsOpen() || m_dataSet.IsEmpty())
        return;
    if (m_prompts.confirm(QStringLiteral("Delete record?")))
        m_dataSet.Delete();
}

void DataNavigator::Post()
{
    m_dataSet.Post();
}

void DataNavigator::Cancel()
{
    m_dataSet.Cancel();
}

// For example, an open, empty data set that is browsing enables only insert. Post and cancel are
// enabled only while editing.
void DataNavigator::UpdateButtons()
{
    const bool open = m_dataSet.IsOpen();
    const bool editing = m_dataSet.IsEditing();
    m_buttons.insert->setEnabled(open);
    m_buttons.remove->setEnabled(open && !m_dataSet.IsEmpty());
    m_buttons.post->setEnabled(editing);
    m_buttons.cancel->setEnabled(editing);
}
