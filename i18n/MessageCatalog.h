#pragma once
// The numbered message catalog: an ordered list of lines "StrN=text" holding every
// operator text the program composes at run time. The built-in list is Russian; a
// language file replaces texts in place (the order, names and number of lines never
// change).

#include <QObject>
#include <QStringList>

class TsmlMsgList : public QObject
{
    Q_OBJECT
public:
    explicit TsmlMsgList(QObject* parent = nullptr);

    // The 53 built-in lines in catalog order.
    static QStringList BuiltInLines();

    const QStringList& lines() const { return m_lines; }
    int count() const { return static_cast<int>(m_lines.size()); }
    // Name and text of line i: the parts before and after its first "=".
    QString nameAt(int i) const;
    QString textAt(int i) const;
    // Replaces the text of line i, keeping its name.
    void setTextAt(int i, const QString& text);
    // Replaces the whole list (used when the catalog is loaded into its component).
    void setLines(const QStringList& lines);

    // Text after "=" of the first line whose name equals name, letter case ignored;
    // empty when none matches.
    QString valueOf(const QString& name) const;

signals:
    // Any change of the lines.
    void changed();

private:
    QStringList m_lines;
};

// The text of entry number n of a catalog, empty when it has none.
QString MessageText(const TsmlMsgList& catalog, int n);
