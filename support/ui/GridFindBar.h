#pragma once
// The find bar of a grid. Ctrl+F in the grid, or in one of its cell editors, shows it
// over the bottom edge of the grid with the focus in its box. As the operator types,
// the grid's current row moves to the first row, from the current one on, that shows
// the text in any column, regardless of letter case (incremental search); Enter, F3 or
// the "Далее" button move on to the next such row, wrapping round at the end. A text
// that no row shows turns the box pink and says so beside it; nothing else is asked.
// Escape or the close button hide the bar and give the focus back to the grid.
//
//   auto* bar = new GridFindBar(grid); // a child of the grid, hidden until Ctrl+F

#include <QFrame>

class QLabel;
class QLineEdit;
class QTableView;

class GridFindBar : public QFrame
{
    Q_OBJECT

public:
    explicit GridFindBar(QTableView& grid);

    // Shows the bar with the focus in its box and the last text selected.
    void Open();
    void Close();

    // Incremental search: the first row from the current one that shows text. True
    // when found (the row is made current).
    bool Search(const QString& text);
    // The next row after the current one that shows the box's text.
    bool FindNext();

    QLineEdit* Box() const { return m_box; }
    QLabel* Status() const { return m_status; }

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    bool MoveTo(int row);
    void ShowFound(bool found);
    void Place();

    QTableView& m_grid;
    QLineEdit* m_box;
    QLabel* m_status;
};
