// Laying out a template's bands over its data sources into prepared pages.

#include "report/ReportPreparer.h"

#include "report/PictureDecoder.h"
#include "support/OperatorError.h"

#include <QFontMetricsF>
#include <QHash>

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>

namespace {

// Variables may use each other; a deeper chain than this is taken for a loop.
constexpr int MaxVariableDepth = 16;

// The context that every template expression is evaluated against. It answers reads of fields,
// variables, page, line and aggregates from the preparer's current state, so what a text shows
// depends on where in the layout it is evaluated. One instance lays out one report, and Run moves
// the result out, so Run is called once.
class Preparer : public EvaluationContext
{
public:
    // Footer height is the sum of all page footer bands, capped at half the room between the
    // margins, and m_limit is where flowing bands must stop. On a 297 mm page with 10 mm margins,
    // footers totalling 200 mm are cut to 138.5 mm, and the limit is 148.5.
    Preparer(const ReportTemplate& layout, const DataSourceList& sources, const ReportVariables& variables,
             const PrepareOptions& options)
        : m_layout(layout), m_sources(sources), m_options(options)
    {
        for (const auto& [name, expression] : variables.Entries())
            m_variables.insert(name.toCaseFolded(), std::make_shared<const Expression>(expression));
        m_report.title = options.title;
        const PageSetup& page = layout.page;
        m_pageSize = page.Size();
        m_left = page.margins.left();
        m_top = page.margins.top();
        m_bottom = m_pageSize.height() - page.margins.bottom();
        for (const ReportBand& band : layout.bands) {
            if (band.kind == BandKind::PageFooter)
                m_footerHeight += band.height;
        }
        m_footerHeight = std::min(m_footerHeight, (m_bottom - m_top) / 2);
        m_limit = m_bottom - m_footerHeight;
        AssignStyles();
    }

    // Every source that was begun is ended here, also when preparing throws, so each owner gets
    // its current row back exactly once.
    ~Preparer() override
    {
        for (ReportDataSource* source : m_begun)
            source->End();
    }

    PreparedReport Run()
    {
        // The title and page header read the first data band's first row.
        for (const ReportBand& band : m_layout.bands) {
            if (band.kind == BandKind::Data) {
                m_current = Source(band.source);
                BeginSource(m_current);
                break;
            }
        }
        StartPage(true);
        // Title, page header and page footer bands are placed by StartPage and FinishPage; only
        // data and summary bands flow here, in template order.
        for (const ReportBand& band : m_layout.bands) {
            if (band.kind == BandKind::Data)
                RunData(band);
            else if (band.kind == BandKind::Summary)
                Flow(band, -1);
        }
        FinishPage();
        // Texts that read the page count are redone only after the last page exists.
        ResolvePageCount();
        return std::move(m_report);
    }

    // ---- EvaluationContext ----
    ReportDataSource* CurrentSource() const override { return m_current; }
    ReportDataSource* SourceByName(const QString& name) const override { return m_sources.Find(name); }
    // Leave's destructor lowers the depth, so the counter also comes back down when evaluation
    // throws. A variable that names itself goes sixteen evaluations deep and fails on the
    // seventeenth read.
    QVariant Variable(const QString& name, bool& found) override
    {
        const auto it = m_variables.constFind(name.toCaseFolded());
        found = it != m_variables.cend();
        if (!found)
            return {};
        if (m_variableDepth >= MaxVariableDepth)
            throw ExpressionError(QStringLiteral("переменная %1 ссылается сама на себя").arg(name));
        ++m_variableDepth;
        struct Leave
        {
            int& depth;
            ~Leave() { --depth; }
        } leave{m_variableDepth};
        return (*it)->Evaluate(*this);
    }
    int PageNumber() const override { return m_pageNumber; }
    // Until the last page is known this gives the current page number, so page 3 of an eventual 5
    // first shows 3. The flag makes Place record the text, and ResolvePageCount redoes it to show
    // 5.
    int PageCount() override
    {
        m_usedPageCount = true;
        return m_pageCountKnown ? int(m_report.pages.size()) : m_pageNumber;
    }
    int LineNumber() const override { return m_line; }
    QDateTime Now() const override { return m_options.now; }
    // A node that AssignStyles did not register reads as 0. A stored error is thrown on every
    // read, so one failing sum fails only the texts that show it.
    QVariant Aggregate(const ReportExpr::Node& node) override
    {
        const auto it = m_aggregates.constFind(&node);
        if (it == m_aggregates.cend())
            return qint64(0);
        if (!it->error.isEmpty())
            throw ExpressionError(it->error);
        return it->value;
    }

private:
    // One aggregate's total so far. Once error is set, Accumulate skips the node and the value
    // stays where it was.
    struct Running
    {
        QVariant value = qint64(0);
        QString error;
    };
    // A band's texts as evaluated, and which of them read the page count.
    struct BandTexts
    {
        std::vector<QString> texts;
        std::vector<bool> readPageCount;
    };
    // Everything a text can read that changes after the text is placed. It is saved so that the
    // text can be evaluated again at the end as it stood on its page.
    struct PageCountFix
    {
        int page;
        size_t item;
        const ReportObject* object;
        int pageNumber;
        int line;
        QHash<const ReportExpr::Node*, Running> aggregates; // sums as they stood on that page
    };

    ReportDataSource* Source(const QString& name) const
    {
        ReportDataSource* source = m_sources.Find(name);
        if (!source)
            throw OperatorError(QStringLiteral("Нет источника данных «%1»").arg(name));
        return source;
    }
    // The set holds each source once, so the destructor calls End once per source, however many
    // bands read it.
    void BeginSource(ReportDataSource* source)
    {
        source->Begin();
        m_begun.insert(source);
    }

    // Styles are shared by equality: the report keeps one copy of each distinct style, and each
    // object maps to its index. Every aggregate in every text starts at 0 here. Metrics are built
    // only when a style is first measured.
    void AssignStyles()
    {
        for (const ReportBand& band : m_layout.bands) {
            for (const ReportObject& object : band.objects) {
                auto& styles = m_report.styles;
                const auto found = std::find(styles.begin(), styles.end(), object.style);
                if (found == styles.end()) {
                    styles.push_back(object.style);
                    m_styleOf.insert(&object, int(styles.size()) - 1);
                } else {
                    m_styleOf.insert(&object, int(found - styles.begin()));
                }
                for (const ReportExpr::Node* node : object.text.Aggregates())
                    m_aggregates.insert(node, Running{});
            }
        }
        m_metrics.resize(m_report.styles.size());
    }

    // A source already begun by Run or by an earlier band is only moved back to its first row.
    // m_line restarts for each band but m_row does not, so rows of different bands keep distinct
    // numbers and CSV never joins them. The row is counted before its band is evaluated, so the
    // row's own texts include it.
    void RunData(const ReportBand& band)
    {
        m_current = Source(band.source);
        if (!m_begun.contains(m_current))
            BeginSource(m_current);
        else
            m_current->Begin();
        m_line = 0;
        for (; !m_current->Eof(); m_current->Next()) {
            ++m_line;
            m_beforeRow = m_aggregates;
            Accumulate();
            Flow(band, m_row++);
        }
    }

    // A node without arguments counts rows. For other nodes the first argument is evaluated on the
    // current row. Text is read as a number with a comma as the decimal point, so " 1,5 " adds 1.5
    // and blank text adds nothing, while any other text stores an error. Integers add as qint64
    // until a sum would overflow; from then on the total is a double and stays one.
    void Accumulate()
    {
        for (auto it = m_aggregates.begin(); it != m_aggregates.end(); ++it) {
            const ReportExpr::Node& node = *it.key();
            Running& running = it.value();
            if (!running.error.isEmpty())
                continue;
            if (node.args.empty()) {
                running.value = running.value.toLongLong() + 1;
                continue;
            }
            try {
                QVariant value = ReportExpr::EvaluateNode(*node.args[0], *this);
                if (value.typeId() == QMetaType::QString) {
                    bool ok = false;
                    const double number = value.toString().trimmed().replace(u',', u'.').toDouble(&ok);
                    if (!ok && !value.toString().trimmed().isEmpty())
                        throw ExpressionError(QStringLiteral("SUM складывает только числа"));
                    value = ok ? QVariant(number) : QVariant();
                }
                if (value.isNull())
                    continue;
                if (value.typeId() == QMetaType::LongLong && running.value.typeId() == QMetaType::LongLong) {
                    qint64 sum = 0;
                    if (!__builtin_add_overflow(running.value.toLongLong(), value.toLongLong(), &sum)) {
                        running.value = sum;
                        continue;
                    }
                }
                if (value.typeId() != QMetaType::LongLong && value.typeId() != QMetaType::Double)
                    throw ExpressionError(QStringLiteral("SUM складывает только числа"));
                running.value = running.value.toDouble() + value.toDouble();
            } catch (const ExpressionError& e) {
                running.error = e.text();
            }
        }
    }

    // ---- Pages ----
    void StartPage(bool first)
    {
        if (int(m_report.pages.size()) >= m_options.maxPages)
            throw OperatorError(
                QStringLiteral("Отчёт длиннее %1 страниц: выберите меньше строк").arg(m_options.maxPages));
        PreparedPage page;
        page.size = m_pageSize;
        m_report.pages.push_back(std::move(page));
        m_pageNumber = int(m_report.pages.size());
        m_y = m_top;
        m_pageHasFlow = false;
        for (const ReportBand& band : m_layout.bands) {
            if ((first && band.kind == BandKind::Title) || band.kind == BandKind::PageHeader)
                PlaceFixed(band);
        }
    }

    // Footers are stacked downward from m_limit in template order, and each is cut to what is left
    // above the bottom margin. Because the total is capped, a later footer can get zero height.
    void FinishPage()
    {
        double y = m_limit;
        for (const ReportBand& band : m_layout.bands) {
            if (band.kind != BandKind::PageFooter)
                continue;
            const double height = std::min(band.height, m_bottom - y);
            Place(band, Evaluate(band), y, std::max(0.0, height), -1);
            y += height;
        }
    }

    void PlaceFixed(const ReportBand& band)
    {
        const BandTexts texts = Evaluate(band);
        // Fixed bands are cut to the room left above the footers, and never below zero.
        const double height = std::min(BandHeight(band, texts.texts), std::max(0.0, m_limit - m_y));
        Place(band, texts, m_y, height, -1);
        m_y += height;
    }

    void Flow(const ReportBand& band, int row)
    {
        BandTexts texts = Evaluate(band);
        double height = BandHeight(band, texts.texts);
        // A page breaks only when it already holds a flowing band, so every page takes at least
        // one band. A band that fits nowhere is cut at the limit instead of breaking forever. The
        // 1e-6 keeps a band that fits exactly from breaking on rounding.
        if (m_y + height > m_limit + 1e-6 && m_pageHasFlow) {
            // The footer below and the header above the break count the rows before this one.
            if (row >= 0)
                std::swap(m_aggregates, m_beforeRow);
            FinishPage();
            StartPage(false);
            if (row >= 0)
                std::swap(m_aggregates, m_beforeRow);
            // The band is evaluated again so that a page number in it shows the page it lands on.
            if (NeedsPageAgain(band))
                texts = Evaluate(band);
        }
        height = std::min(height, std::max(0.0, m_limit - m_y));
        Place(band, texts, m_y, height, row);
        m_y += height;
        m_pageHasFlow = true;
    }

    // A band that shows the page number is evaluated again on the page it lands on.
    bool NeedsPageAgain(const ReportBand& band) const
    {
        // This is a plain substring test on the expression's source. Any computed text with those
        // letters anywhere, in any case, makes the band evaluate again.
        return std::any_of(band.objects.begin(), band.objects.end(), [](const ReportObject& o) {
            return !o.text.IsPlain() && o.text.Source().contains(QStringLiteral("PAGE"), Qt::CaseInsensitive);
        });
    }

    BandTexts Evaluate(const ReportBand& band)
    {
        BandTexts out{std::vector<QString>(band.objects.size()),
                      std::vector<bool>(band.objects.size(), false)};
        for (size_t i = 0; i < band.objects.size(); ++i) {
            const ReportObject& object = band.objects[i];
            if (object.kind != ObjectKind::Text)
                continue;
            // The flag is cleared before each text, so readPageCount marks exactly the texts that
            // called PageCount. Non-text objects keep an empty string.
            m_usedPageCount = false;
            out.texts[i] = object.text.Evaluate(*this);
            out.readPageCount[i] = m_usedPageCount;
        }
        return out;
    }

    const QFontMetricsF& Metrics(int style)
    {
        auto& metrics = m_metrics[size_t(style)];
        if (!metrics)
            metrics.emplace(ReportFont(m_report.styles[size_t(style)]));
        return *metrics;
    }

    double TextHeight(const ReportObject& object, const QString& text)
    {
        // The text is measured at the object's width less both side insets, in report units, with
        // a height of 1e9 so that only the width wraps it. The result comes back in millimetres
        // with the top and bottom insets added.
        const double width = std::max(0.0, object.rect.width() - 2 * TextInsetX) * ReportUnitsPerMm;
        const int style = m_styleOf.value(&object);
        const QRectF bounds = Metrics(style).boundingRect(
            QRectF(0, 0, width, 1e9), ReportTextFlags(m_report.styles[size_t(style)]), text);
        return bounds.height() / ReportUnitsPerMm + 2 * TextInsetY;
    }

    // Example: an 8 mm band with a wrapping text from 1 to 6 mm leaves 2 mm under that text. If
    // the text needs 10 mm, the band becomes 1 + 10 + 2 = 13 mm. A band never grows past the room
    // between the margins.
    double BandHeight(const ReportBand& band, const std::vector<QString>& texts)
    {
        double height = band.height;
        if (!band.grow)
            return height;
        for (size_t i = 0; i < band.objects.size(); ++i) {
            const ReportObject& object = band.objects[i];
            // The room the template leaves under a growing text stays under it.
            if (object.kind == ObjectKind::Text && object.style.wrap && !texts[i].isEmpty())
                height = std::max(height, object.rect.top() + TextHeight(object, texts[i]) +
                                              std::max(0.0, band.height - object.rect.bottom()));
        }
        return std::min(height, m_bottom - m_top);
    }

    // The returned reference points into the last page's item vector and is good only until the
    // next AddItem. The count spans the whole report, not one page.
    PreparedItem& AddItem(ItemKind kind, const QRectF& rect, int style, int row)
    {
        if (++m_items > m_options.maxItems)
            throw OperatorError(
                QStringLiteral("Отчёт слишком велик: больше %1 объектов").arg(m_options.maxItems));
        PreparedItem item;
        item.kind = kind;
        item.x = float(rect.x());
        item.y = float(rect.y());
        item.w = float(rect.width());
        item.h = float(rect.height());
        item.style = style;
        item.row = row;
        auto& items = m_report.pages.back().items;
        items.push_back(item);
        return items.back();
    }

    // Text is appended to the page's shared buffer, and the item keeps its offset and length.
    // Setting it again appends anew and leaves the old characters in the buffer.
    void SetText(PreparedPage& page, PreparedItem& item, const QString& text)
    {
        item.textOffset = quint32(page.text.size());
        item.textLength = quint32(text.size());
        page.text += text;
    }

    // Lines are kept within the band's top and bottom but are not stretched. Other objects whose
    // bottom lies on the band's bottom, within 0.01, stretch by the growth: in a band grown from 8
    // to 13 mm, a frame ending at 8 now ends at 13. Every object is then cut at the band's bottom,
    // and a negative height becomes zero.
    void Place(const ReportBand& band, const BandTexts& evaluated, double top, double height, int row)
    {
        const std::vector<QString>& texts = evaluated.texts;
        const double grown = height - band.height;
        const double bandBottom = top + height;
        for (size_t i = 0; i < band.objects.size(); ++i) {
            const ReportObject& object = band.objects[i];
            const int style = m_styleOf.value(&object);
            QRectF rect = object.rect.translated(m_left, top);
            if (object.kind == ObjectKind::Line) {
                const double y1 = std::clamp(rect.top(), top, bandBottom);
                const double y2 = std::clamp(rect.bottom(), top, bandBottom);
                AddItem(ItemKind::Line, QRectF(QPointF(rect.left(), y1), QPointF(rect.right(), y2)), style,
                        -1);
                continue;
            }
            if (grown > 0 && std::abs(object.rect.bottom() - band.height) < 0.01)
                rect.setBottom(rect.bottom() + grown);
            if (object.kind == ObjectKind::Text && band.grow && object.style.wrap && !texts[i].isEmpty())
                rect.setHeight(std::max(rect.height(), TextHeight(object, texts[i])));
            rect.setBottom(std::min(rect.bottom(), bandBottom));
            if (rect.height() < 0)
                rect.setHeight(0);
            switch (object.kind) {
            case ObjectKind::Text: {
                PreparedPage& page = m_report.pages.back();
                PreparedItem& item = AddItem(ItemKind::Text, rect, style, row);
                SetText(page, item, texts[i]);
                if (evaluated.readPageCount[i])
                    m_fixes.push_back({int(m_report.pages.size()) - 1, page.items.size() - 1, &object,
                                       m_pageNumber, m_line, m_aggregates});
                break;
            }
            case ObjectKind::Rectangle:
                // A rectangle is stored as a text item with row -1 and no text, so it draws its
                // style's frame and background and stays out of CSV.
                AddItem(ItemKind::Text, rect, style, -1);
                break;
            case ObjectKind::Picture:
                PlacePicture(object, rect, style);
                break;
            case ObjectKind::Line:
                break;
            }
        }
    }

    // A frame or background is placed as its own item before the picture, so it lies underneath.
    // The image comes from the current source's current row; in a summary after the last row the
    // source is at its end and no image is drawn. With keepAspect, a 200 by 100 image in a 40 by
    // 40 rect becomes 40 by 20, centred 10 down.
    void PlacePicture(const ReportObject& object, const QRectF& rect, int style)
    {
        if (object.style.frame || object.style.background.isValid())
            AddItem(ItemKind::Text, rect, style, -1);
        if (!m_current)
            return;
        const int field = m_current->FieldIndex(object.field);
        if (field < 0 || m_current->Eof())
            return;
        const QImage image = PictureDecoder::Decode(m_current->Value(field).toByteArray());
        if (image.isNull() || rect.isEmpty())
            return;
        QRectF place = rect;
        if (object.keepAspect) {
            const QSizeF fitted = QSizeF(image.size()).scaled(rect.size(), Qt::KeepAspectRatio);
            place = QRectF(
                QPointF(rect.center().x() - fitted.width() / 2, rect.center().y() - fitted.height() / 2),
                fitted);
        }
        PreparedItem& item = AddItem(ItemKind::Picture, place, style, -1);
        item.picture = int(m_report.pictures.size());
        m_report.pictures.push_back(image);
    }

    // Each recorded text is evaluated again with its own page number, line and sums put back, now
    // that PageCount returns the real count.
    void ResolvePageCount()
    {
        m_pageCountKnown = true;
        for (const PageCountFix& fix : m_fixes) {
            m_pageNumber = fix.pageNumber;
            m_line = fix.line;
            m_aggregates = fix.aggregates;
            PreparedPage& page = m_report.pages[size_t(fix.page)];
            SetText(page, page.items[fix.item], fix.object->text.Evaluate(*this));
        }
    }

    const ReportTemplate& m_layout;
    const DataSourceList& m_sources;
    const PrepareOptions& m_options;
    QHash<QString, std::shared_ptr<const Expression>> m_variables;
    QHash<const ReportObject*, int> m_styleOf;
    QHash<const ReportExpr::Node*, Running> m_aggregates;
    QHash<const ReportExpr::Node*, Running> m_beforeRow; // the sums before the current row
    std::vector<std::optional<QFontMetricsF>> m_metrics;
    std::set<ReportDataSource*> m_begun;
    PreparedReport m_report;

    QSizeF m_pageSize;
    // m_bottom is the page height less the bottom margin; m_limit lies above it by the footers'
    // room.
    double m_left = 0, m_top = 0, m_bottom = 0, m_limit = 0, m_footerHeight = 0;
    // The top of the next band to be placed on the current page.
    double m_y = 0;
    bool m_pageHasFlow = false;
    int m_pageNumber = 0;
    int m_line = 0;
    // Numbers rows across all data bands; the number is written into text items for CSV.
    int m_row = 0;
    qint64 m_items = 0;
    ReportDataSource* m_current = nullptr;
    int m_variableDepth = 0;
    bool m_usedPageCount = false;
    bool m_pageCountKnown = false;
    std::vector<PageCountFix> m_fixes;
};

} // namespace

PreparedReport PrepareReport(const ReportTemplate& layout, const DataSourceList& sources,
                             const ReportVariables& variables, const PrepareOptions& options)
{
    // The temporary Preparer lives until the end of this statement, so its destructor ends the
    // sources after Run returns or throws.
    return Preparer(layout, sources, variables, options).Run();
}
