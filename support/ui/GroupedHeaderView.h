#pragma once
// A horizontal header with two title lines. A group of neighbouring sections shares
// one title on the upper line, with each section's own title below it; every section
// outside a group shows its title across both lines. The section titles, their fonts
// and the sort indicator come from the model as in any header; the group titles are
// the header's own.

#include <QHeaderView>
#include <QString>

#include <vector>

class GroupedHeaderView : public QHeaderView
{
    Q_OBJECT

public:
    explicit GroupedHeaderView(QWidget* parent = nullptr);

    // Logical sections first..last share the upper line titled title.
    void AddGroup(int first, int last, const QString& title);
    // The title above a section, or the empty text for a section outside every group.
    QString GroupTitle(int section) const;

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    QSize sectionSizeFromContents(int logicalIndex) const override;

private:
    struct Group
    {
        int first;
        int last;
        QString title;
    };

    const Group* GroupOf(int section) const;
    int GroupLineHeight() const;
    QRect GroupRect(const Group& group, const QRect& sectionRect) const;

    std::vector<Group> m_groups;
};
