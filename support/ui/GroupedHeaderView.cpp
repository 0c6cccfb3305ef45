// The two-line grouped header.

#include "support/ui/GroupedHeaderView.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionHeader>

GroupedHeaderView::GroupedHeaderView(QWidget* parent) : QHeaderView(Qt::Horizontal, parent)
{
    setSectionsClickable(true);
}

void GroupedHeaderView::AddGroup(int first, int last, const QString& title)
{
    m_groups.push_back({qMin(first, last), qMax(first, last), title});
    // The header grows by the group line: drop the cached height and repaint.
    if (count() > 0)
        headerDataChanged(Qt::Horizontal, 0, count() - 1);
    updateGeometry();
    viewport()->update();
}

QString GroupedHeaderView::GroupTitle(int section) const
{
    const Group* group = GroupOf(section);
    return group ? group->title : QString();
}

const GroupedHeaderView::Group* GroupedHeaderView::GroupOf(int section) const
{
    for (const Group& group : m_groups) {
        if (section >= group.first && section <= group.last)
            return &group;
    }
    return nullptr;
}

int GroupedHeaderView::GroupLineHeight() const
{
    return fontMetrics().height() + 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this);
}

QRect GroupedHeaderView::GroupRect(const Group& group, const QRect& sectionRect) const
{
    int left = sectionRect.left();
    int right = sectionRect.right();
    for (int section = group.first; section <= group.last; ++section) {
        if (isSectionHidden(section))
            continue;
        const int position = sectionViewportPosition(section);
        left = qMin(left, position);
        right = qMax(right, position + sectionSize(section) - 1);
    }
    return QRect(QPoint(left, sectionRect.top()), QPoint(right, sectionRect.bottom()));
}

void GroupedHeaderView::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    const Group* group = GroupOf(logicalIndex);
    if (!group) {
        QHeaderView::paintSection(painter, rect, logicalIndex);
        return;
    }
    const int groupHeight = qMin(GroupLineHeight(), rect.height() / 2);
    const QRect upper(rect.left(), rect.top(), rect.width(), groupHeight);

    // Every section of the group paints its own slice of one cell as wide as the
    // group, so the group title reads as one across its sections.
    QStyleOptionHeader option;
    initStyleOption(&option);
    option.rect = GroupRect(*group, upper);
    option.section = logicalIndex;
    option.text = group->title;
    option.textAlignment = Qt::AlignCenter;
    option.position = QStyleOptionHeader::Middle;
    option.sortIndicator = QStyleOptionHeader::None;
    painter->save();
    painter->setFont(font()); // not the section's own font, which may be bold
    painter->setClipRect(upper, Qt::IntersectClip);
    style()->drawControl(QStyle::CE_Header, &option, painter, this);
    painter->restore();

    QHeaderView::paintSection(painter, rect.adjusted(0, groupHeight, 0, 0), logicalIndex);
}

QSize GroupedHeaderView::sectionSizeFromContents(int logicalIndex) const
{
    QSize size = QHeaderView::sectionSizeFromContents(logicalIndex);
    if (GroupOf(logicalIndex))
        size.setHeight(size.height() + GroupLineHeight());
    return size;
}
