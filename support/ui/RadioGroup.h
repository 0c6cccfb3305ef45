#pragma once
// A titled group of radio buttons driven by one item list and one selected index,
// laid out in a number of columns. Setting the index from code or clicking a button
// both emit itemIndexChanged, once, and only when the selection really changes.

#include <QGroupBox>
#include <QStringList>

class QButtonGroup;
class QGridLayout;

class RadioGroup : public QGroupBox
{
    Q_OBJECT
public:
    explicit RadioGroup(QWidget* parent = nullptr);

    QStringList items() const { return m_items; }
    // Replaces the lines; the selection is kept when it is still in range.
    void setItems(const QStringList& items);
    // Replaces the text of one line (no-op beyond the list).
    void setItem(int index, const QString& text);

    int itemIndex() const { return m_index; }
    // -1 selects nothing; an index beyond the list is ignored.
    void setItemIndex(int index);

    int columns() const { return m_columns; }
    void setColumns(int columns);

signals:
    void itemIndexChanged(int index);

private:
    void rebuild();

    QStringList m_items;
    int m_index = -1;
    int m_columns = 1;
    QButtonGroup* m_buttons;
    QGridLayout* m_layout;
};
