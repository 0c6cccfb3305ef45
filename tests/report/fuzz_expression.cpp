// Fuzz target for expressions in report texts: random bytes (UTF-8) are a report text;
// it is evaluated against a row with fields of every kind, variables that use each
// other (one of them in a loop) and sums. Evaluating never throws out of the text, and
// the result stays within the text bound plus the error text of each expression.

#include "report/Expression.h"
#include "report/ReportDataSource.h"

#include <QDateTime>

#include <cstddef>
#include <cstdint>

namespace {

class Row : public ReportDataSource
{
public:
    void Begin() override {}
    void Next() override {}
    bool Eof() const override { return false; }
    int FieldIndex(const QString& name) const override
    {
        static const QStringList names{"NUMBER", "PRICE", "DESCRIPT", "ORDERDATE", "PICTURE", "NOTE"};
        for (int i = 0; i < names.size(); ++i) {
            if (names[i].compare(name, Qt::CaseInsensitive) == 0)
                return i;
        }
        return -1;
    }
    QVariant Value(int index) const override
    {
        switch (index) {
        case 0:
            return qint64(9223372036854775807LL);
        case 1:
            return 150.5;
        case 2:
            return QStringLiteral("Домофонный ключ");
        case 3:
            return QDateTime(QDate(2026, 3, 1), QTime(10, 0));
        case 4:
            return QByteArray("\xFF\xD8\xFF");
        default:
            return QVariant();
        }
    }
};

class Context : public EvaluationContext
{
public:
    ReportDataSource* CurrentSource() const override { return const_cast<Row*>(&m_row); }
    ReportDataSource* SourceByName(const QString& name) const override
    {
        return name.compare(u"dbdsOrder", Qt::CaseInsensitive) == 0 ? const_cast<Row*>(&m_row) : nullptr;
    }
    QVariant Variable(const QString& name, bool& found) override
    {
        found = false;
        for (const auto& [variable, expression] : m_variables) {
            if (variable.compare(name, Qt::CaseInsensitive) != 0)
                continue;
            found = true;
            if (m_depth >= 16)
                throw ExpressionError(QStringLiteral("loop"));
            ++m_depth;
            try {
                const QVariant value = expression->Evaluate(*this);
                --m_depth;
                return value;
            } catch (...) {
                --m_depth;
                throw;
            }
        }
        return {};
    }
    int PageNumber() const override { return 3; }
    int PageCount() override { return 7; }
    int LineNumber() const override { return 2; }
    QDateTime Now() const override { return QDateTime(QDate(2026, 12, 31), QTime(23, 59)); }
    QVariant Aggregate(const ReportExpr::Node& node) override
    {
        return node.args.empty() ? QVariant(qint64(4)) : QVariant(12.5);
    }

private:
    Row m_row;
    int m_depth = 0;
    std::vector<std::pair<QString, std::shared_ptr<Expression>>> m_variables{
        {"A", std::make_shared<Expression>("B + B")},
        {"B", std::make_shared<Expression>("'xy' + NUMBER")},
        {"Loop", std::make_shared<Expression>("Loop + 1")}};
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    Context context;
    const ReportText reportText(text);
    const QString shown = reportText.Evaluate(context);
    if (shown.size() > Expression::MaxTextLength + text.size() * 4 + 256)
        __builtin_trap(); // the text grew past its bound
    (void)reportText.Aggregates();
    return 0;
}
