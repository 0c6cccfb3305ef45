// Parsing and evaluating report expressions (see Expression.h for the language).

#include "report/Expression.h"

#include "report/DisplayFormat.h"
#include "report/ReportDataSource.h"

#include <QDateTime>

#include <cmath>
#include <limits>

using namespace ReportExpr;

namespace {

// The cap on arguments in one function call.
constexpr int MaxArguments = 64;

// ---- Parsing -------------------------------------------------------------------------

class Parser
{
public:
    // Holds a reference to the text, which must outlive the parser. Recursive descent: sum, then
    // product, then unary, then primary, so * and / bind tighter than + and -.
    explicit Parser(const QString& text) : m_text(text) {}

    std::unique_ptr<Node> ParseAll()
    {
        // Any non-blank character left after the top-level sum is an error, so "1 2" fails at "2".
        auto node = ParseSum(0);
        SkipBlanks();
        if (m_pos < m_text.size())
            Fail(QStringLiteral("лишний знак «%1»").arg(m_text[m_pos]));
        return node;
    }

private:
    [[noreturn]] void Fail(const QString& what) { throw ExpressionError(what); }

    void SkipBlanks()
    {
        while (m_pos < m_text.size() && m_text[m_pos].isSpace())
            ++m_pos;
    }
    // Blanks are skipped first, so spaces may stand around every operator and bracket.
    bool Take(QChar c)
    {
        SkipBlanks();
        if (m_pos < m_text.size() && m_text[m_pos] == c) {
            ++m_pos;
            return true;
        }
        return false;
    }
    void Expect(QChar c)
    {
        if (!Take(c))
            Fail(QStringLiteral("не хватает «%1»").arg(c));
    }
    // Every level adds one to the depth, so both nested brackets and long chains of unary signs
    // reach MaxDepth and fail instead of recursing further.
    void CheckDepth(int depth)
    {
        if (depth > Expression::MaxDepth)
            Fail(QStringLiteral("слишком глубокая вложенность"));
    }

    static std::unique_ptr<Node> Binary(Op op, std::unique_ptr<Node> left, std::unique_ptr<Node> right)
    {
        auto node = std::make_unique<Node>();
        node->op = op;
        node->args.push_back(std::move(left));
        node->args.push_back(std::move(right));
        return node;
    }

    // The loop builds a left-leaning tree: "1-2-3" is (1-2)-3, which is -4.
    std::unique_ptr<Node> ParseSum(int depth)
    {
        CheckDepth(depth);
        auto left = ParseProduct(depth + 1);
        for (;;) {
            if (Take(u'+'))
                left = Binary(Op::Add, std::move(left), ParseProduct(depth + 1));
            else if (Take(u'-'))
                left = Binary(Op::Subtract, std::move(left), ParseProduct(depth + 1));
            else
                return left;
        }
    }

    std::unique_ptr<Node> ParseProduct(int depth)
    {
        CheckDepth(depth);
        auto left = ParseUnary(depth + 1);
        for (;;) {
            if (Take(u'*'))
                left = Binary(Op::Multiply, std::move(left), ParseUnary(depth + 1));
            else if (Take(u'/'))
                left = Binary(Op::Divide, std::move(left), ParseUnary(depth + 1));
            else
                return left;
        }
    }

    // Unary signs bind tighter than * and /: "-2*3" is (-2)*3. A unary plus adds no node.
    std::unique_ptr<Node> ParseUnary(int depth)
    {
        CheckDepth(depth);
        if (Take(u'-')) {
            auto node = std::make_unique<Node>();
            node->op = Op::Negate;
            node->args.push_back(ParseUnary(depth + 1));
            return node;
        }
        if (Take(u'+'))
            return ParseUnary(depth + 1);
        return ParsePrimary(depth + 1);
    }

    // A doubled quote stands for one, so 'it''s' reads as it's; reaching the end of the text first
    // is an error.
    QString Quoted(QChar quote)
    {
        // m_pos is just after the opening quote; a doubled quote stands for one.
        QString out;
        for (;;) {
            if (m_pos >= m_text.size())
                Fail(QStringLiteral("нет закрывающей кавычки"));
            const QChar c = m_text[m_pos++];
            if (c == quote) {
                if (m_pos < m_text.size() && m_text[m_pos] == quote) {
                    out += quote;
                    ++m_pos;
                    continue;
                }
                return out;
            }
            out += c;
        }
    }

    static bool NameStart(QChar c) { return c.isLetter() || c == u'_'; }
    static bool NamePart(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

    QString Name()
    {
        const qsizetype start = m_pos;
        while (m_pos < m_text.size() && NamePart(m_text[m_pos]))
            ++m_pos;
        return m_text.mid(start, m_pos - start);
    }

    // Tried in order: a bracket, single quotes for literal text, double quotes for a field name, a
    // digit or a point before a digit for a number, and otherwise a name, which a point makes a
    // source and field, a bracket a call, and nothing a bare name.
    std::unique_ptr<Node> ParsePrimary(int depth)
    {
        CheckDepth(depth);
        SkipBlanks();
        if (m_pos >= m_text.size())
            Fail(QStringLiteral("выражение оборвано"));
        const QChar c = m_text[m_pos];
        auto node = std::make_unique<Node>();
        if (c == u'(') {
            ++m_pos;
            // The inner tree replaces the node, so brackets leave no node of their own.
            node = ParseSum(depth + 1);
            Expect(u')');
            return node;
        }
        if (c == u'\'') {
            ++m_pos;
            node->op = Op::Literal;
            node->literal = Quoted(u'\'');
            return node;
        }
        if (c == u'"') {
            ++m_pos;
            node->op = Op::Field;
            node->name = Quoted(u'"');
            return node;
        }
        if (c.isDigit() || (c == u'.' && m_pos + 1 < m_text.size() && m_text[m_pos + 1].isDigit()))
            return Number();
        if (!NameStart(c))
            Fail(QStringLiteral("неожиданный знак «%1»").arg(c));

        const QString name = Name();
        SkipBlanks();
        // Blanks may stand around the point; the field after it is either quoted or a plain name.
        if (m_pos < m_text.size() && m_text[m_pos] == u'.') {
            ++m_pos;
            SkipBlanks();
            node->op = Op::Field;
            node->source = name;
            if (Take(u'"'))
                node->name = Quoted(u'"');
            else if (m_pos < m_text.size() && NameStart(m_text[m_pos]))
                node->name = Name();
            else
                Fail(QStringLiteral("после «%1.» нужно имя поля").arg(name));
            return node;
        }
        if (Take(u'(')) {
            node->op = Op::Call;
            // Upper-cased, so function names are case-insensitive; "COUNT()" keeps an empty
            // argument list, and each argument is a whole sum.
            node->name = name.toUpper();
            if (!Take(u')')) {
                do {
                    if (node->args.size() >= MaxArguments)
                        Fail(QStringLiteral("слишком много аргументов"));
                    node->args.push_back(ParseSum(depth + 1));
                } while (Take(u','));
                Expect(u')');
            }
            // Argument counts are checked here, so evaluation indexes args without further checks.
            CheckCall(*node);
            return node;
        }
        node->op = Op::Name;
        node->name = name;
        return node;
    }

    // Digits without a point become a qint64; digits too long for that, or with a point, become a
    // double, so "12" is an integer while "1.5" and "5." are doubles.
    std::unique_ptr<Node> Number()
    {
        const qsizetype start = m_pos;
        while (m_pos < m_text.size() && m_text[m_pos].isDigit())
            ++m_pos;
        bool fraction = false;
        if (m_pos < m_text.size() && m_text[m_pos] == u'.') {
            fraction = true;
            ++m_pos;
            while (m_pos < m_text.size() && m_text[m_pos].isDigit())
                ++m_pos;
        }
        const QString digits = m_text.mid(start, m_pos - start);
        auto node = std::make_unique<Node>();
        bool ok = false;
        if (!fraction) {
            const qint64 value = digits.toLongLong(&ok);
            if (ok)
                node->literal = value;
        }
        if (!ok) {
            const double value = digits.toDouble(&ok);
            if (!ok || !std::isfinite(value))
                Fail(QStringLiteral("неверное число «%1»").arg(digits));
            node->literal = value;
        }
        return node;
    }

    void CheckCall(const Node& node)
    {
        const qsizetype n = qsizetype(node.args.size());
        auto need = [&](bool ok, const char* shape) {
            if (!ok)
                Fail(QStringLiteral("%1 пишется так: %2").arg(node.name, QString::fromUtf8(shape)));
        };
        // Unknown names are rejected at parse time; CHOOSE needs the index and at least one value.
        if (node.name == u"SUM")
            need(n == 1, "SUM(выражение)");
        else if (node.name == u"COUNT")
            need(n == 0, "COUNT()");
        else if (node.name == u"FORMAT")
            need(n == 2, "FORMAT(значение, 'образец')");
        else if (node.name == u"CHOOSE")
            need(n >= 2, "CHOOSE(номер, значение1, значение2, ...)");
        else if (node.name == u"DATE" || node.name == u"TIME" || node.name == u"NOW" ||
                 node.name == u"PAGE" || node.name == u"PAGES" || node.name == u"LINE")
            need(n == 0, "без аргументов");
        else
            Fail(QStringLiteral("неизвестная функция %1").arg(node.name));
    }

    const QString& m_text;
    qsizetype m_pos = 0;
};

// ---- Evaluating ----------------------------------------------------------------------

bool IsText(const QVariant& v)
{
    return v.typeId() == QMetaType::QString;
}
bool IsInteger(const QVariant& v)
{
    return v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int;
}
bool IsNumber(const QVariant& v)
{
    // A null value counts as a number and converts to zero.
    return IsInteger(v) || v.typeId() == QMetaType::Double || v.isNull();
}

QString Describe(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::QDateTime:
    case QMetaType::QDate:
    case QMetaType::QTime:
        return QStringLiteral("дата");
    case QMetaType::QByteArray:
        return QStringLiteral("картинка");
    default:
        return QStringLiteral("значение");
    }
}

// Every text result passes this length cap.
QVariant CheckedText(QString text)
{
    if (text.size() > Expression::MaxTextLength)
        throw ExpressionError(QStringLiteral("слишком длинный текст"));
    return text;
}

QVariant Arithmetic(Op op, const QVariant& a, const QVariant& b)
{
    // With text on either side, + joins the plain texts, so 'N' + 1.5 gives "N1,5"; the length is
    // checked before the joined text is built.
    if (op == Op::Add && (IsText(a) || IsText(b))) {
        if (DisplayFormat::PlainText(a).size() + DisplayFormat::PlainText(b).size() >
            Expression::MaxTextLength)
            throw ExpressionError(QStringLiteral("слишком длинный текст"));
        return CheckedText(DisplayFormat::PlainText(a) + DisplayFormat::PlainText(b));
    }
    if (!IsNumber(a) || !IsNumber(b))
        throw ExpressionError(QStringLiteral("%1 не число").arg(IsNumber(a) ? Describe(b) : Describe(a)));
    // Integer + - * stay integers unless the result overflows, then fall back to double; division
    // always uses doubles, so 7/2 is 3.5.
    if (op != Op::Divide && (IsInteger(a) || a.isNull()) && (IsInteger(b) || b.isNull())) {
        const qint64 x = a.toLongLong();
        const qint64 y = b.toLongLong();
        qint64 r = 0;
        bool overflow = false;
        if (op == Op::Add)
            overflow = __builtin_add_overflow(x, y, &r);
        else if (op == Op::Subtract)
            overflow = __builtin_sub_overflow(x, y, &r);
        else
            overflow = __builtin_mul_overflow(x, y, &r);
        if (!overflow)
            return r;
    }
    const double x = a.toDouble();
    const double y = b.toDouble();
    double r = 0;
    switch (op) {
    case Op::Add:
        r = x + y;
        break;
    case Op::Subtract:
        r = x - y;
        break;
    case Op::Multiply:
        r = x * y;
        break;
    default:
        // A zero divisor is an error; any other result that is not finite fails below.
        if (y == 0)
            throw ExpressionError(QStringLiteral("деление на ноль"));
        r = x / y;
        break;
    }
    if (!std::isfinite(r))
        throw ExpressionError(QStringLiteral("число вне пределов"));
    return r;
}

QVariant FieldValue(const Node& node, ReportDataSource* source, bool& found)
{
    found = false;
    if (!source)
        return {};
    // The field index is cached per node against the source pointer and looked up again only when
    // the pointer changes; a negative index means no such field.
    if (node.cachedSource != source) {
        node.cachedSource = source;
        node.cachedIndex = source->FieldIndex(node.name);
    }
    if (node.cachedIndex < 0)
        return {};
    found = true;
    return source->Value(node.cachedIndex);
}

QVariant Call(const Node& node, EvaluationContext& context)
{
    const QString& f = node.name;
    if (f == u"SUM" || f == u"COUNT")
        return context.Aggregate(node);
    if (f == u"FORMAT") {
        const QVariant value = EvaluateNode(*node.args[0], context);
        // The pattern is evaluated like any value and used as its plain text, capped at 256
        // characters.
        const QString pattern = DisplayFormat::PlainText(EvaluateNode(*node.args[1], context));
        if (pattern.size() > 256)
            throw ExpressionError(QStringLiteral("слишком длинный образец"));
        return DisplayFormat::Apply(value, pattern);
    }
    if (f == u"CHOOSE") {
        const QVariant index = EvaluateNode(*node.args[0], context);
        bool ok = false;
        // A text index is trimmed and read as an integer. CHOOSE(2, 'a', 'b') gives 'b'; an index
        // of 0, 3 or null gives empty text, and dates or pictures are an error.
        const qint64 n = IsText(index) ? index.toString().trimmed().toLongLong(&ok) : index.toLongLong(&ok);
        if (!ok && !index.isNull() && !IsNumber(index))
            throw ExpressionError(QStringLiteral("номер в CHOOSE не число"));
        if (n < 1 || n >= qint64(node.args.size()))
            return QString();
        return EvaluateNode(*node.args[size_t(n)], context);
    }
    if (f == u"DATE")
        return context.Now().date();
    if (f == u"TIME")
        return context.Now().time();
    if (f == u"NOW")
        return context.Now();
    if (f == u"PAGE")
        return qint64(context.PageNumber());
    if (f == u"PAGES")
        return qint64(context.PageCount());
    return qint64(context.LineNumber()); // LINE: the parser lets no other name through
}

} // namespace

namespace ReportExpr {

QVariant EvaluateNode(const Node& node, EvaluationContext& context)
{
    switch (node.op) {
    case Op::Literal:
        return node.literal;
    case Op::Field: {
        // No source name means the current source; a named source that is missing is its own
        // error, while a missing current source reports the field as missing.
        ReportDataSource* source =
            node.source.isEmpty() ? context.CurrentSource() : context.SourceByName(node.source);
        if (!source && !node.source.isEmpty())
            throw ExpressionError(QStringLiteral("нет источника данных %1").arg(node.source));
        bool found = false;
        QVariant value = FieldValue(node, source, found);
        if (!found)
            throw ExpressionError(QStringLiteral("нет поля %1").arg(node.name));
        return value;
    }
    // A bare name is tried as a field of the current source, then as a variable, then as a
    // zero-argument function word in any case, so a field named PAGE hides the page number.
    case Op::Name: {
        bool found = false;
        QVariant value = FieldValue(node, context.CurrentSource(), found);
        if (found)
            return value;
        value = context.Variable(node.name, found);
        if (found)
            return value;
        const QString upper = node.name.toUpper();
        for (const char* word : {"PAGE", "PAGES", "LINE", "DATE", "TIME", "NOW"}) {
            if (upper == QLatin1StringView(word)) {
                Node call;
                call.op = Op::Call;
                call.name = upper;
                return Call(call, context);
            }
        }
        throw ExpressionError(QStringLiteral("неизвестное имя %1").arg(node.name));
    }
    case Op::Negate: {
        const QVariant v = EvaluateNode(*node.args[0], context);
        // Negation is 0 minus the value, so integers stay integers and negating text is an error.
        return Arithmetic(Op::Subtract, qint64(0), v);
    }
    case Op::Call:
        return Call(node, context);
    default:
        // Every remaining operator is binary; the left side is evaluated before the right.
        return Arithmetic(node.op, EvaluateNode(*node.args[0], context),
                          EvaluateNode(*node.args[1], context));
    }
}

} // namespace ReportExpr

// Length and blank checks run before parsing; every error is stored instead of thrown, and
// Evaluate throws it later.
Expression::Expression(const QString& text) : m_text(text)
{
    if (text.size() > MaxLength) {
        m_error = QStringLiteral("слишком длинное выражение");
        return;
    }
    if (text.trimmed().isEmpty()) {
        m_error = QStringLiteral("пустое выражение");
        return;
    }
    try {
        m_root = Parser(m_text).ParseAll();
    } catch (const ExpressionError& e) {
        m_error = e.text();
    }
}

Expression::~Expression() = default;

QVariant Expression::Evaluate(EvaluationContext& context) const
{
    if (!m_root)
        throw ExpressionError(m_error);
    return EvaluateNode(*m_root, context);
}

// An explicit stack visits every node, so SUM and COUNT nested inside other arguments are found
// too; the pointers stay valid while the expression lives.
std::vector<const Node*> Expression::Aggregates() const
{
    std::vector<const Node*> found;
    if (!m_root)
        return found;
    std::vector<const Node*> pending{m_root.get()};
    while (!pending.empty()) {
        const Node* node = pending.back();
        pending.pop_back();
        if (node->op == Op::Call && (node->name == u"SUM" || node->name == u"COUNT"))
            found.push_back(node);
        for (const auto& arg : node->args)
            pending.push_back(arg.get());
    }
    return found;
}

QString ExpressionErrorText(const QString& expression, const QString& error)
{
    return QStringLiteral("#Ошибка: %1 в [%2]").arg(error, expression);
}

// "[[" gives a literal "["; a single "[" opens an expression running to its matching "]", counting
// inner brackets and skipping those in quotes. "Page [PAGE] of [PAGES]" yields literal,
// expression, literal, expression.
ReportText::ReportText(const QString& source) : m_source(source)
{
    QString literal;
    for (qsizetype i = 0; i < source.size();) {
        const QChar c = source[i];
        if (c == u'[' && i + 1 < source.size() && source[i + 1] == u'[') {
            literal += u'[';
            i += 2;
            continue;
        }
        if (c != u'[') {
            literal += c;
            ++i;
            continue;
        }
        // The expression runs to the matching "]", skipping brackets inside quotes.
        qsizetype j = i + 1;
        QChar quote;
        int nesting = 0;
        for (; j < source.size(); ++j) {
            const QChar d = source[j];
            if (!quote.isNull()) {
                if (d == quote)
                    quote = QChar();
            } else if (d == u'\'' || d == u'"') {
                quote = d;
            } else if (d == u'[') {
                ++nesting;
            } else if (d == u']') {
                if (nesting == 0)
                    break;
                --nesting;
            }
        }
        const QString text = source.mid(i + 1, j - i - 1);
        // Without a closing bracket the rest of the text becomes the error literal, and the loop
        // ends because j is at the end.
        if (j >= source.size()) {
            // No closing bracket: the text shows that error where the expression stands.
            literal += QStringLiteral("#Ошибка: нет закрывающей скобки «]» после [") + text;
        } else {
            // Literal text is flushed only before an expression, so adjacent characters stay in
            // one part.
            if (!literal.isEmpty()) {
                m_parts.push_back({literal, nullptr});
                literal.clear();
            }
            m_parts.push_back({QString(), std::make_shared<const Expression>(text)});
        }
        i = j + 1;
    }
    if (!literal.isEmpty())
        m_parts.push_back({literal, nullptr});
}

QString ReportText::Evaluate(EvaluationContext& context) const
{
    // A lone literal part is returned as it stands. Errors show inline, so one bad expression
    // keeps the rest, and the output is cut at MaxTextLength.
    if (m_parts.size() == 1 && !m_parts.front().expression)
        return m_parts.front().literal;
    QString out;
    for (const Part& part : m_parts) {
        if (!part.expression) {
            out += part.literal;
            continue;
        }
        try {
            out += DisplayFormat::PlainText(part.expression->Evaluate(context));
        } catch (const ExpressionError& e) {
            out += ExpressionErrorText(part.expression->Text(), e.text());
        }
        if (out.size() > Expression::MaxTextLength) {
            out.truncate(Expression::MaxTextLength);
            break;
        }
    }
    return out;
}

// Collects the aggregates of every expression part, in part order.
std::vector<const Node*> ReportText::Aggregates() const
{
    std::vector<const Node*> found;
    for (const Part& part : m_parts) {
        if (part.expression) {
            const auto more = part.expression->Aggregates();
            found.insert(found.end(), more.begin(), more.end());
        }
    }
    return found;
}
