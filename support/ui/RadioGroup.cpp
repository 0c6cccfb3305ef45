#include "support/ui/RadioGroup.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>

RadioGroup::RadioGroup(QWidget* parent)
    : QGroupBox(parent), m_buttons(new QButtonGroup(this)), m_layout(new QGridLayout(this))
{
    m_buttons->setExclusive(true);
    connect(m_buttons, &QButtonGroup::idClicked, this, &RadioGroup::setItemIndex);
}

void RadioGroup::setItems(const QStringList& items)
{
    m_items = items;
    if (m_index >= m_items.size())
        m_index = -1;
    rebuild();
}

void RadioGroup::setItem(int index, const QString& text)
{
    if (index < 0 || index >= m_items.size())
        return;
    m_items[index] = text;
    if (QAbstractButton* b = m_buttons->button(index))
        b->setText(text);
}

void RadioGroup::setItemIndex(int index)
{
    if (index < -1 || index >= m_items.size() || index == m_index) {
        // A click on the selected button keeps it checked; nothing changed.
        if (QAbstractButton* b = m_buttons->button(m_index))
            b->setChecked(true);
        return;
    }
    m_index = index;
    if (QAbstractButton* b = m_buttons->button(index)) {
        b->setChecked(true);
    } else if (QAbstractButton* checked = m_buttons->checkedButton()) {
        m_buttons->setExclusive(false);
        checked->setChecked(false);
        m_buttons->setExclusive(true);
    }
    emit itemIndexChanged(m_index);
}

void RadioGroup::setColumns(int columns)
{
    m_columns = qMax(1, columns);
    rebuild();
}

void RadioGroup::rebuild()
{
    for (QAbstractButton* b : m_buttons->buttons()) {
        m_buttons->removeButton(b);
        delete b;
    }
    const int rows = (static_cast<int>(m_items.size()) + m_columns - 1) / m_columns;
    for (int i = 0; i < m_items.size(); ++i) {
        auto* button = new QRadioButton(m_items.at(i), this);
        m_buttons->addButton(button, i);
        // Items run down the first column, then fill the next one.
        m_layout->addWidget(button, rows ? i % rows : 0, rows ? i / rows : 0);
        button->setChecked(i == m_index);
    }
}
