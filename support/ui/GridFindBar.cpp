// The find bar of a grid.

#include "support/ui/GridFindBar.h"

#include "support/ui/RowFind.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableView>
#include <QToolButton>

namespace {

bool IsFindKey(const QKeyEvent& key)
{
    return key.matches(QKeySequence::Find);
}

} // namespace

GridFindBar::GridFindBar(QTableView& grid)
    : QFrame(&grid), m_grid(grid), m_box(new QLineEdit(this)), m_status(new QLabel(this))
{
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 2, 2);
    layout->setSpacing(4);
    layout->addWidget(new QLabel(QStringLiteral("Найти:"), this));
    m_box->setClearButtonEnabled(true);
    m_box->setMinimumWidth(120);
    layout->addWidget(m_box, 1);
    auto* next = new QToolButton(this);
    next->setText(QStringLiteral("Далее"));
    next->setToolTip(QStringLiteral("Найти далее (F3)"));
    layout->addWidget(next);
    layout->addWidget(m_status);
    auto* close = new QToolButton(this);
    close->setText(QStringLiteral("✕"));
    close->setToolTip(QStringLiteral("Закрыть (Esc)"));
    close->setAutoRaise(true);
    layout->addWidget(close);

    connect(m_box, &QLineEdit::textEdited, this, &GridFindBar::Search);
    connect(m_box, &QLineEdit::returnPressed, this, &GridFindBar::FindNext);
    connect(next, &QToolButton::clicked, this, &GridFindBar::FindNext);
    connect(close, &QToolButton::clicked, this, &GridFindBar::Close);
    m_box->installEventFilter(this);
    // The grid's keys reach the filter, and so do the keys its cell editors leave to
    // it; resizing the grid moves the bar along.
    grid.installEventFilter(this);
    hide();
}

void GridFindBar::Open()
{
    Place();
    show();
    raise();
    m_box->setFocus(Qt::ShortcutFocusReason);
    m_box->selectAll();
}

void GridFindBar::Close()
{
    hide();
    m_status->clear();
    m_box->setStyleSheet(QString());
    m_grid.setFocus(Qt::OtherFocusReason);
}

bool GridFindBar::Search(const QString& text)
{
    if (text.isEmpty()) {
        ShowFound(true);
        return false;
    }
    const QModelIndex current = m_grid.currentIndex();
    // From the current row itself: the row before it is where the search "comes from".
    return MoveTo(FindRowContaining(*m_grid.model(), text, current.isValid() ? current.row() - 1 : -1));
}

bool GridFindBar::FindNext()
{
    const QString text = m_box->text();
    if (text.isEmpty())
        return false;
    const QModelIndex current = m_grid.currentIndex();
    return MoveTo(FindRowContaining(*m_grid.model(), text, current.isValid() ? current.row() : -1));
}

bool GridFindBar::MoveTo(int row)
{
    ShowFound(row >= 0);
    if (row < 0)
        return false;
    const QModelIndex current = m_grid.currentIndex();
    int column = current.isValid() ? current.column() : 0;
    while (column < m_grid.model()->columnCount() - 1 && m_grid.isColumnHidden(column))
        ++column;
    const QModelIndex found = m_grid.model()->index(row, column);
    m_grid.setCurrentIndex(found);
    m_grid.scrollTo(found);
    // A grid that opens its editor on the current cell takes the focus with it; the
    // operator goes on typing into the box.
    if (isVisible())
        m_box->setFocus(Qt::OtherFocusReason);
    return true;
}

void GridFindBar::ShowFound(bool found)
{
    m_status->setText(found ? QString() : QStringLiteral("Не найдено"));
    m_box->setStyleSheet(found ? QString() : QStringLiteral("QLineEdit { background: #FFD0D0; }"));
}

void GridFindBar::Place()
{
    const QSize size = sizeHint();
    const int scroll = m_grid.horizontalScrollBar()->isVisible() ? m_grid.horizontalScrollBar()->height() : 0;
    const int width = qMin(qMax(size.width(), 320), m_grid.width() - 4);
    setGeometry(2, m_grid.height() - size.height() - scroll - 2, width, size.height());
}

bool GridFindBar::eventFilter(QObject* object, QEvent* event)
{
    if (object == &m_grid) {
        if (event->type() == QEvent::Resize && isVisible())
            Place();
        if (event->type() == QEvent::KeyPress && IsFindKey(*static_cast<QKeyEvent*>(event))) {
            Open();
            return true;
        }
        return false;
    }
    if (object == m_box && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape) {
            Close();
            return true;
        }
        if (key->matches(QKeySequence::FindNext)) {
            FindNext();
            return true;
        }
    }
    return false;
}
