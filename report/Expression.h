#pragma once
// Expressions inside the square brackets of a report text, and the texts that hold
// them. The language (documented for template writers in report/TEMPLATES.md):
//
//   NUMBER, "NUMBER", dbdsOrder."NUMBER"   a field of the band's source, or of a named one
//   SumPr                                  a variable of the report's dictionary
//   'text' (a doubled '' inside), 12, 3.5  literals
//   a + b, a - b, a * b, a / b, -a, (a)    arithmetic; + joins texts when either side is text
//   PAGE, PAGES, LINE, DATE, TIME, NOW     page number, page count, row number of the data
//                                          band, today's date, the time, both
//   FORMAT(value, '0000')                  a display format (report/DisplayFormat.h)
//   SUM(expression), COUNT()               over the rows of the data band so far
//   CHOOSE(n, a, b, ...)                   the n-th of the values (1-based), else ''
//
// A name is looked up as a field of the current source first, then as a variable, then
// as one of the words above. A malformed expression is kept with its error text, and
// evaluating it, or an expression that fails (a division by zero, an unknown name),
// throws ExpressionError; a report text shows that error in place of the expression.
// Every bound is checked: nesting depth, text length, arguments, variable references.

#include <QString>
#include <QVariant>

#include <memory>
#include <stdexcept>
#include <vector>

class ReportDataSource;

class ExpressionError : public std::runtime_error
{
public:
    explicit ExpressionError(const QString& text) : std::runtime_error(text.toStdString()) {}
    QString text() const { return QString::fromStdString(what()); }
};

namespace ReportExpr {
struct Node;
}

// What an expression reads while it is evaluated.
class EvaluationContext
{
public:
    virtual ~EvaluationContext() = default;
    // The source a bare field name reads from (null for none), and a source by name.
    virtual ReportDataSource* CurrentSource() const = 0;
    virtual ReportDataSource* SourceByName(const QString& name) const = 0;
    // The value of the variable, or an invalid QVariant with found false.
    virtual QVariant Variable(const QString& name, bool& found) = 0;
    virtual int PageNumber() const = 0;
    virtual int PageCount() = 0;
    virtual int LineNumber() const = 0;
    virtual QDateTime Now() const = 0;
    // The running value of a SUM or COUNT node, kept by whoever walks the rows.
    virtual QVariant Aggregate(const ReportExpr::Node& node) = 0;
};

class Expression
{
public:
    // Parses text (without the brackets); never throws: a malformed text keeps its error.
    explicit Expression(const QString& text);
    ~Expression();
    Expression(const Expression&) = delete;
    Expression& operator=(const Expression&) = delete;

    const QString& Text() const { return m_text; }
    bool IsValid() const { return m_root != nullptr; }
    const QString& Error() const { return m_error; }

    QVariant Evaluate(EvaluationContext& context) const; // throws ExpressionError
    // The SUM and COUNT nodes in this expression, for the walker that keeps their values.
    std::vector<const ReportExpr::Node*> Aggregates() const;

    static constexpr int MaxLength = 4096;
    static constexpr int MaxDepth = 48;
    static constexpr int MaxTextLength = 65536;

private:
    QString m_text;
    QString m_error;
    std::unique_ptr<ReportExpr::Node> m_root;
};

namespace ReportExpr {

enum class Op
{
    Literal,
    Name,  // a bare name: field, variable or one of the words
    Field, // a quoted or qualified field
    Add,
    Subtract,
    Multiply,
    Divide,
    Negate,
    Call
};

struct Node
{
    Op op = Op::Literal;
    QVariant literal;
    QString source; // for Field: the named source, or empty for the current one
    QString name;   // for Name, Field and Call (upper case for Call)
    std::vector<std::unique_ptr<Node>> args;
    // The field's index in the source it was last found in, so each row needs no search.
    mutable const ReportDataSource* cachedSource = nullptr;
    mutable int cachedIndex = -1;
};

// The argument of a SUM node (null for COUNT), evaluated by the walker for each row.
QVariant EvaluateNode(const Node& node, EvaluationContext& context);

} // namespace ReportExpr

// A report text: literal pieces and [expressions] in turn. "[[" stands for a literal "[".
class ReportText
{
public:
    ReportText() = default;
    explicit ReportText(const QString& source);

    const QString& Source() const { return m_source; }
    bool IsPlain() const { return m_parts.size() <= 1 && (m_parts.empty() || !m_parts.front().expression); }
    // The text with every expression replaced by its value; a failing expression shows
    // "#Ошибка: <what> в [<expression>]" instead, so a bad template still prints.
    QString Evaluate(EvaluationContext& context) const;
    std::vector<const ReportExpr::Node*> Aggregates() const;

private:
    struct Part
    {
        QString literal;
        std::shared_ptr<const Expression> expression;
    };
    QString m_source;
    std::vector<Part> m_parts;
};

// The text an error shows in place of its expression.
QString ExpressionErrorText(const QString& expression, const QString& error);
