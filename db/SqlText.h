#pragma once
// Statement texts as the data sets hold them, and their translation for the server.
//
// Macros: a text may hold "@@" name "%" default "@". When the statement is opened the
// macro is replaced by its value, which starts as the default text; clearing it makes
// the clause vanish, setting it to its default brings the clause back (with any
// parameters it holds).
//
// Named parameters: "?start" and ":dtBegin" name a parameter; the server only knows
// "?", so each becomes "?" and its name is remembered in order. A bare "?" is a
// parameter without a name. Quoted texts and comments are left alone.

#include <QString>
#include <QStringList>

#include <vector>

class Macro
{
public:
    Macro(QString name, QString defaultText)
        : m_name(std::move(name)), m_default(std::move(defaultText)), m_value(m_default)
    {
    }

    const QString& Name() const { return m_name; }
    const QString& Value() const { return m_value; }
    const QString& DefaultText() const { return m_default; }
    void Clear() { m_value.clear(); }
    void SetDefault() { m_value = m_default; }

private:
    QString m_name;
    QString m_default;
    QString m_value;
};

class SqlText
{
public:
    explicit SqlText(const QString& text = {});

    // The text with every macro replaced by its current value.
    QString Expanded() const;

    // The macro of that name (letter case ignored), or nullptr.
    Macro* FindMacro(const QString& name);

private:
    struct Piece
    {
        QString text; // literal text, when macro < 0
        int macro = -1;
    };
    std::vector<Piece> m_pieces;
    std::vector<Macro> m_macros;
};

struct PositionalSql
{
    QString text;           // with "?" for every parameter
    QStringList parameters; // their names in order; "" for a bare "?"
};

PositionalSql ToPositional(const QString& sql);
