// The expression language of report texts, table by table: fields of the band's source
// and of named sources, variables, literals, arithmetic and joining, display formats,
// dates, page numbers, SUM and COUNT through the walker's values, and malformed or
// failing expressions showing their error text in place.

#include "TableSource.h"

#include "report/DisplayFormat.h"
#include "report/Expression.h"

#include <QTest>

namespace {

class Context : public EvaluationContext
{
public:
    // Builds the single-row "order" table. NOTE holds a null QVariant and PICTURE holds raw bytes,
    // so the tables can check how null and binary fields are shown.
    Context()
        : order({"NUMBER", "ORDERDATE", "PRICE", "DESCRIPT", "NOTE", "PICTURE"},
                {{qint64(7), QDateTime(QDate(2026, 3, 1), QTime(9, 5, 7)), 150.5,
                  QStringLiteral("Домофонный ключ"), QVariant(), QByteArray("\xFF\xD8\xFF")}})
    {
        // Begin puts the table on its only row before any expression reads a field.
        order.Begin();
    }
    // The override is const but must hand out a writable pointer to the member table, hence the
    // const_cast.
    ReportDataSource* CurrentSource() const override { return const_cast<TableSource*>(&order); }
    // Only "dbdsOrder", in any letter case, names a source. Every other name gives nullptr, and
    // the "no such source" error row depends on that.
    ReportDataSource* SourceByName(const QString& name) const override
    {
        return name.compare(u"dbdsOrder", Qt::CaseInsensitive) == 0 ? const_cast<TableSource*>(&order)
                                                                    : nullptr;
    }
    QVariant Variable(const QString& name, bool& found) override
    {
        // found is true for exactly three names. So "SumP" stays unfound and gives the
        // unknown-name error, while "Loop" is found but then throws.
        found = name == u"SumPr" || name == u"lDallas" || name == u"Loop";
        if (name == u"SumPr")
            return QStringLiteral("Сто пятьдесят рублей 50 копеек");
        if (name == u"lDallas")
            return qint64(3);
        if (name == u"Loop")
            throw ExpressionError(QStringLiteral("переменная Loop ссылается сама на себя"));
        return {};
    }
    // The PAGE, PAGES and LINE rows expect these numbers: 2, 5 and 4.
    int PageNumber() const override { return 2; }
    int PageCount() override { return 5; }
    int LineNumber() const override { return 4; }
    // The DATE, TIME and NOW rows are derived from this instant, e.g. "31.12.2026", "23:59:58" and
    // "31.12.26".
    QDateTime Now() const override { return QDateTime(QDate(2026, 12, 31), QTime(23, 59, 58)); }
    // Ignores what is aggregated. COUNT() has no arguments and gets 12. SUM(PRICE) has one and
    // gets 301.0, shown by the "sum" row as "301,00".
    QVariant Aggregate(const ReportExpr::Node& node) override
    {
        return node.args.empty() ? QVariant(qint64(12)) : QVariant(301.0);
    }

    // Public so the nested test context in longTextIsRefused can reach the same kind of table.
    TableSource order;
};

} // namespace

class TestExpression : public QObject
{
    Q_OBJECT

private slots:
    // Each row pairs a report text with the exact string it shows. Fractions use a comma, e.g. 7 /
    // 2 gives "3,5", and text outside brackets is kept as it stands.
    void evaluates_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("field") << "[NUMBER]"
                               << "7";
        QTest::newRow("field any case") << "[number]"
                                        << "7";
        QTest::newRow("quoted field") << "[\"NUMBER\"]"
                                      << "7";
        QTest::newRow("qualified field") << "[dbdsOrder.\"NUMBER\"]"
                                         << "7";
        QTest::newRow("qualified bare") << "[dbdsOrder.NUMBER]"
                                        << "7";
        // The null NOTE shows as nothing, so only the angle brackets remain.
        QTest::newRow("null field") << "<[NOTE]>"
                                    << "<>";
        QTest::newRow("picture field shows nothing") << "[PICTURE]"
                                                     << "";
        QTest::newRow("text field") << "Товар: [DESCRIPT]"
                                    << "Товар: Домофонный ключ";
        QTest::newRow("variable") << "[SumPr]"
                                  << "Сто пятьдесят рублей 50 копеек";
        // The integer variable joins arithmetic: 3 + 1 = 4.
        QTest::newRow("integer variable") << "[lDallas + 1]"
                                          << "4";
        // Joining text with an integer turns the number into text: 'Чек № ' + 7 gives "Чек № 7".
        QTest::newRow("text literal") << "['Чек № ' + NUMBER]"
                                      << "Чек № 7";
        QTest::newRow("doubled quote") << "['It''s']"
                                       << "It's";
        // Multiplication binds first: 3 * 4 = 12, then 2 + 12 - 1 = 13.
        QTest::newRow("integer arithmetic") << "[2 + 3 * 4 - 1]"
                                            << "13";
        QTest::newRow("parentheses") << "[(2 + 3) * 4]"
                                     << "20";
        // Unary minus applies to the field before the addition: -7 + 10 = 3.
        QTest::newRow("unary minus") << "[-NUMBER + 10]"
                                     << "3";
        QTest::newRow("division gives a fraction") << "[7 / 2]"
                                                   << "3,5";
        // 150.5 * 2 = 301.0 is shown without a fraction part.
        QTest::newRow("float field") << "[PRICE * 2]"
                                     << "301";
        // A null field counts as zero in arithmetic, so NOTE + 1 gives 1.
        QTest::newRow("null is zero in sums") << "[NOTE + 1]"
                                              << "1";
        QTest::newRow("four digits") << "[FORMAT(NUMBER, '0000')]"
                                     << "0007";
        // '0000' sets a minimum number of digits, not a maximum, so all five digits of 12345 stay.
        QTest::newRow("more digits than the pattern") << "[FORMAT(12345, '0000')]"
                                                      << "12345";
        QTest::newRow("two decimals") << "[FORMAT(PRICE, '0.00')]"
                                      << "150,50";
        // 1234567.891 is rounded to two places and grouped in threes with spaces.
        QTest::newRow("grouped") << "[FORMAT(1234567.891, '# ##0.00')]"
                                 << "1 234 567,89";
        // '#' places are dropped when zero: 2.5 with '0.##' gives "2,5", not "2,50".
        QTest::newRow("optional decimals") << "[FORMAT(2.5, '0.##')]"
                                           << "2,5";
        QTest::newRow("negative") << "[FORMAT(-3, '0.00')]"
                                  << "-3,00";
        // Text with a comma is read as the number 12.5 before formatting.
        QTest::newRow("text as number") << "[FORMAT('12,5', '0.00')]"
                                        << "12,50";
        // "mm" means the month after "dd." and the minutes after "hh:", giving 03 and 05 from the
        // same pattern.
        QTest::newRow("date and time") << "[FORMAT(ORDERDATE, 'dd.mm.yy hh:mm:ss')]"
                                       << "01.03.26 09:05:07";
        QTest::newRow("long year, minutes as nn") << "[FORMAT(ORDERDATE, 'dd.mm.yyyy hh:nn')]"
                                                  << "01.03.2026 09:05";
        // Without FORMAT, a date and time is shown in full to the second.
        QTest::newRow("plain date and time") << "[ORDERDATE]"
                                             << "01.03.2026 09:05:07";
        QTest::newRow("today") << "[DATE]"
                               << "31.12.2026";
        QTest::newRow("time") << "[TIME]"
                              << "23:59:58";
        QTest::newRow("now formatted") << "[FORMAT(NOW(), 'dd.mm.yy')]"
                                       << "31.12.26";
        QTest::newRow("page of pages") << "Страница [PAGE] из [PAGES]"
                                       << "Страница 2 из 5";
        QTest::newRow("line") << "[LINE]."
                              << "4.";
        QTest::newRow("sum") << "[FORMAT(SUM(PRICE), '0.00')]"
                             << "301,00";
        QTest::newRow("count") << "[COUNT()]"
                               << "12";
        // CHOOSE counts from one: index 2 picks the second argument.
        QTest::newRow("choose") << "[CHOOSE(2, 'Dallas', 'Метаком-1')]"
                                << "Метаком-1";
        // An index past the arguments shows nothing rather than an error.
        QTest::newRow("choose out of range") << "<[CHOOSE(9, 'a', 'b')]>"
                                             << "<>";
        // "[[" stands for a literal bracket and starts no expression.
        QTest::newRow("literal bracket") << "[[x]"
                                         << "[x]";
        // A ']' inside a quoted literal does not close the expression.
        QTest::newRow("bracket inside a quote") << "['a]b']"
                                                << "a]b";
        QTest::newRow("no expression") << "Просто текст"
                                       << "Просто текст";
    }
    void evaluates()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        // A fresh context per row keeps the source's position from one row out of the next.
        Context context;
        QCOMPARE(ReportText(text).Evaluate(context), shown);
    }

    // A failing expression is replaced by "#Ошибка: ", its message, " в " and its own bracketed
    // text, while the text around it stays.
    void errorsShowInPlace_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        // The space splits the name, so "Sum" is read and the "P" after it is the stray sign.
        QTest::newRow("unknown name") << "Итого [Sum Pr]"
                                      << "Итого #Ошибка: лишний знак «P» в [Sum Pr]";
        QTest::newRow("unknown variable") << "[SumP]"
                                          << "#Ошибка: неизвестное имя SumP в [SumP]";
        QTest::newRow("missing parenthesis") << "[SUM(PRICE]"
                                             << "#Ошибка: не хватает «)» в [SUM(PRICE]";
        // With no closing bracket, the message says "после" and quotes everything to the end of
        // the text.
        QTest::newRow("no closing bracket") << "a [NUMBER"
                                            << "a #Ошибка: нет закрывающей скобки «]» после [NUMBER";
        QTest::newRow("empty") << "[]"
                               << "#Ошибка: пустое выражение в []";
        // The unclosed quote swallows the ']', so the bracket, not the quote, is reported missing.
        QTest::newRow("open quote") << "['abc]"
                                    << "#Ошибка: нет закрывающей скобки «]» после ['abc]";
        QTest::newRow("division by zero") << "[NUMBER / 0]"
                                          << "#Ошибка: деление на ноль в [NUMBER / 0]";
        QTest::newRow("unknown function") << "[FOO(1)]"
                                          << "#Ошибка: неизвестная функция FOO в [FOO(1)]";
        QTest::newRow("wrong arguments")
            << "[FORMAT(1)]"
            << "#Ошибка: FORMAT пишется так: FORMAT(значение, 'образец') в [FORMAT(1)]";
        QTest::newRow("no such field") << "[dbdsOrder.\"NOPE\"]"
                                       << "#Ошибка: нет поля NOPE в [dbdsOrder.\"NOPE\"]";
        QTest::newRow("no such source") << "[other.NUMBER]"
                                        << "#Ошибка: нет источника данных other в [other.NUMBER]";
        QTest::newRow("date in arithmetic") << "[ORDERDATE * 2]"
                                            << "#Ошибка: дата не число в [ORDERDATE * 2]";
        QTest::newRow("variable loop") << "[Loop]"
                                       << "#Ошибка: переменная Loop ссылается сама на себя в [Loop]";
        QTest::newRow("trailing operator") << "[1 +]"
                                           << "#Ошибка: выражение оборвано в [1 +]";
        QTest::newRow("stray sign") << "[1 # 2]"
                                    << "#Ошибка: лишний знак «#» в [1 # 2]";
        // Each bracketed part is evaluated on its own, so [NUMBER] still shows 7 beside the
        // failing division.
        QTest::newRow("only the bad part fails") << "[NUMBER] и [1/0]"
                                                 << "7 и #Ошибка: деление на ноль в [1/0]";
    }
    void errorsShowInPlace()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        Context context;
        QCOMPARE(ReportText(text).Evaluate(context), shown);
    }

    void boundsHold_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("error");
        // 200 nested parentheses around one digit.
        QTest::newRow("deep nesting")
            << QString(200, u'(') + "1" + QString(200, u')') << "слишком глубокая вложенность";
        // The expression is 5002 characters: "1+" then 5000 ones.
        QTest::newRow("long expression") << "1+" + QString(5000, u'1') << "слишком длинное выражение";
        // CHOOSE gets 71 arguments: the first 1 plus 70 repeats of ",1".
        QTest::newRow("too many arguments") << "CHOOSE(1" + QString(",1").repeated(70) + ")"
                                            << "слишком много аргументов";
    }
    // Bounds are checked when the text is parsed: the constructor leaves the expression invalid
    // instead of throwing. Only the start of the message is compared, so any text after it is
    // free.
    void boundsHold()
    {
        QFETCH(QString, expression);
        QFETCH(QString, error);
        const Expression parsed(expression);
        QVERIFY(!parsed.IsValid());
        QCOMPARE(parsed.Error().left(error.size()), error);
    }

    // A 3000 + 1000 character join must still give all 4000 characters. Joining the
    // 40000-character field with itself must throw, so the bound lies between the two.
    void longTextIsRefused()
    {
        Context context;
        const Expression join("'" + QString(3000, u'x') + "' + '" + QString(1000, u'y') + "'");
        QCOMPARE(join.Evaluate(context).toString().size(), 4000);
        // A join past the bound fails instead of growing without end.
        TableSource big({"T"}, {{QString(40000, u'z')}});
        big.Begin();
        // Keeps every fixed answer of Context but makes the big table the current source, so bare
        // T resolves there.
        class BigContext : public Context
        {
        public:
            explicit BigContext(TableSource& s) : m_s(s) {}
            ReportDataSource* CurrentSource() const override { return &m_s; }
            TableSource& m_s;
        } bigContext(big);
        // Expression::Evaluate throws the error, unlike ReportText::Evaluate, which writes it into
        // the text.
        QVERIFY_THROWS_EXCEPTION(ExpressionError, Expression("T + T").Evaluate(bigContext));
    }

    void aggregatesAreFound()
    {
        const ReportText text("[SUM(PRICE)] из [COUNT()] и [NUMBER]");
        // Only the SUM and COUNT calls count; the plain field NUMBER is not an aggregate.
        QCOMPARE(text.Aggregates().size(), size_t(2));
    }

    void plainTextOfValues_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("shown");
        QTest::newRow("null") << QVariant() << "";
        QTest::newRow("integer") << QVariant(qint64(-42)) << "-42";
        // 0.1 + 0.2 is not exactly 0.3 as a double, yet it shows as "0,3", so binary rounding
        // noise does not reach the page.
        QTest::newRow("fraction") << QVariant(0.1 + 0.2) << "0,3";
        QTest::newRow("money") << QVariant(99.3) << "99,3";
        QTest::newRow("date") << QVariant(QDate(2026, 1, 2)) << "02.01.2026";
        // An invalid date and time shows as nothing, like a null value.
        QTest::newRow("invalid date and time") << QVariant(QDateTime()) << "";
    }
    void plainTextOfValues()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, shown);
        QCOMPARE(DisplayFormat::PlainText(value), shown);
    }
};

// No GUI application is needed to parse and evaluate expressions.
QTEST_GUILESS_MAIN(TestExpression)
#include "tst_Expression.moc"
