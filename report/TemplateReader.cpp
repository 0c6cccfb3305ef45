// The ".frf" template reader on QXmlStreamReader.

#include "report/TemplateReader.h"

#include "support/OperatorError.h"

#include <QFile>
#include <QSet>
#include <QXmlStreamReader>

#include <cmath>

namespace {

// Default bound, in millimetres, for coordinates and sizes wherever a caller gives no narrower
// range.
constexpr double MaxMm = 10000;

// Single-use parser: Read walks the XML stream from the top down. Each Read* method starts on its
// own start element and returns after consuming the matching end element. Every problem throws
// OperatorError, so a caller never gets a partly filled template.
class Reader
{
public:
    explicit Reader(const QByteArray& bytes) : m_xml(bytes) {}

    ReportTemplate Read()
    {
        // NextElement skips the prolog up to the first start element. A document with no element
        // gives false and fails here.
        if (!NextElement() || m_xml.name() != u"report")
            Fail(QStringLiteral("файл должен начинаться с элемента <report>"));
        CheckAttributes({"version"});
        // A missing version attribute counts as "1".
        if (const QString version = Text("version", "1"); version != u"1")
            Fail(QStringLiteral("версия %1 не поддерживается").arg(version));
        // Children may come in any order and may repeat. A second <page> overwrites the page
        // setup. Several <variables> blocks append to one list, and m_names still rejects a name
        // repeated across them.
        while (NextChild()) {
            const auto name = m_xml.name();
            if (name == u"page")
                ReadPage();
            else if (name == u"variables")
                ReadVariables();
            else if (name == u"band")
                ReadBand();
            else
                Unknown();
        }
        // Anything after </report> other than comments and blanks is an error too.
        while (!m_xml.atEnd()) {
            m_xml.readNext();
            if (m_xml.isStartElement() || (m_xml.isCharacters() && !m_xml.isWhitespace()))
                Fail(QStringLiteral("лишнее содержимое после </report>"));
        }
        // When the stream hits an error, atEnd becomes true and the loop above stops, so a
        // malformed trailer is reported here.
        CheckXml();
        // The reader is not used after Read, so its template is moved out rather than copied.
        return std::move(m_template);
    }

private:
    [[noreturn]] void Fail(const QString& what) const
    {
        // The line number comes from the stream's current position, so the message points at where
        // the fault was detected.
        throw OperatorError(QStringLiteral("строка %1: %2").arg(m_xml.lineNumber()).arg(what));
    }
    void CheckXml() const
    {
        if (m_xml.hasError())
            throw OperatorError(
                QStringLiteral("строка %1: %2").arg(m_xml.lineNumber()).arg(m_xml.errorString()));
    }
    // Called while the reader sits on the offending start element, so the message can name that
    // element.
    [[noreturn]] void Unknown() const { Fail(QStringLiteral("неизвестный элемент <%1>").arg(m_xml.name())); }

    // The next start element at this level; false at the end of the parent.
    bool NextChild()
    {
        // Skips comments, processing instructions and whitespace. It fails on stray text, on DTDs
        // and entity references, and on the end of the document while still inside a parent.
        for (;;) {
            m_xml.readNext();
            CheckXml();
            if (m_xml.atEnd())
                Fail(QStringLiteral("файл оборван"));
            if (m_xml.isStartElement())
                return true;
            if (m_xml.isEndElement())
                return false;
            if (m_xml.isCharacters() && !m_xml.isWhitespace())
                Fail(QStringLiteral("текст вне элемента"));
            if (m_xml.isDTD() || m_xml.isEntityReference())
                Fail(QStringLiteral("объявления DTD не допускаются"));
        }
    }
    // Used only to find the root element. It returns false if the document has no start element at
    // all.
    bool NextElement()
    {
        while (!m_xml.atEnd()) {
            m_xml.readNext();
            CheckXml();
            if (m_xml.isStartElement())
                return true;
            if (m_xml.isDTD())
                Fail(QStringLiteral("объявления DTD не допускаются"));
        }
        return false;
    }

    // Every attribute present must be on the list, and names are compared with letter case. An
    // empty list forbids all attributes, and a misspelt one such as Width fails rather than being
    // ignored.
    void CheckAttributes(std::initializer_list<const char*> allowed) const
    {
        for (const QXmlStreamAttribute& a : m_xml.attributes()) {
            bool known = false;
            for (const char* name : allowed)
                known = known || a.name() == QLatin1StringView(name);
            if (!known)
                Fail(QStringLiteral("у <%1> нет атрибута %2").arg(m_xml.name(), a.name()));
        }
    }
    bool Has(const char* name) const { return m_xml.attributes().hasAttribute(QLatin1StringView(name)); }
    // The fallback is used only when the attribute is absent. A present but empty attribute gives
    // an empty string.
    QString Text(const char* name, const char* fallback = "") const
    {
        return Has(name) ? m_xml.attributes().value(QLatin1StringView(name)).toString()
                         : QString::fromUtf8(fallback);
    }
    // An absent attribute returns the fallback without a range check. A present value is trimmed,
    // must convert and be finite, and must lie in the inclusive range: " 12.5 " gives 12.5, while
    // left="600" against 0..500 fails.
    double Number(const char* name, double fallback, double low = -MaxMm, double high = MaxMm) const
    {
        if (!Has(name))
            return fallback;
        bool ok = false;
        const double value = Text(name).trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(value) || value < low || value > high)
            Fail(QStringLiteral("%1 должен быть числом от %2 до %3")
                     .arg(QLatin1StringView(name))
                     .arg(low)
                     .arg(high));
        return value;
    }
    // Presence is checked first, so the 0 fallback passed to Number is never returned.
    double Required(const char* name, double low = -MaxMm, double high = MaxMm) const
    {
        if (!Has(name))
            Fail(QStringLiteral("у <%1> нет обязательного атрибута %2")
                     .arg(m_xml.name(), QLatin1StringView(name)));
        return Number(name, 0, low, high);
    }
    // The value is trimmed and lowercased, so " TRUE " and "Yes" are accepted. Any other word
    // fails, and Fail does not return.
    bool Flag(const char* name, bool fallback) const
    {
        if (!Has(name))
            return fallback;
        const QString value = Text(name).trimmed().toLower();
        if (value == u"true" || value == u"yes" || value == u"1")
            return true;
        if (value == u"false" || value == u"no" || value == u"0")
            return false;
        Fail(QStringLiteral("%1 должен быть true или false").arg(QLatin1StringView(name)));
    }
    // The word "none" gives an invalid QColor, which ItemStyle treats as no colour. Any other
    // value goes through QColor::fromString and must produce a valid colour.
    QColor Colour(const char* name, const QColor& fallback) const
    {
        if (!Has(name))
            return fallback;
        const QString value = Text(name).trimmed();
        if (value.compare(u"none", Qt::CaseInsensitive) == 0)
            return QColor();
        const QColor colour = QColor::fromString(value);
        if (!colour.isValid())
            Fail(QStringLiteral("неверный цвет «%1»").arg(value));
        return colour;
    }
    // The value is lowercased before comparison, so every word in the choices list must be written
    // in lowercase, as in "pageheader". An unlisted word fails, and the message quotes the lowered
    // value.
    template <typename T>
    T Choice(const char* name, T fallback, std::initializer_list<std::pair<const char*, T>> choices) const
    {
        if (!Has(name))
            return fallback;
        const QString value = Text(name).trimmed().toLower();
        for (const auto& [word, result] : choices) {
            if (value == QLatin1StringView(word))
                return result;
        }
        Fail(QStringLiteral("неверное значение %1=\"%2\"").arg(QLatin1StringView(name), value));
    }

    // The paper size is read first, then the orientation and margins. The room check uses the
    // oriented Size. For example, A5 landscape is 210 by 148 mm; top and bottom margins of 70 each
    // leave 8 mm, which is under 10, so it fails.
    void ReadPage()
    {
        CheckAttributes({"size", "width", "height", "orientation", "left", "top", "right", "bottom"});
        PageSetup& page = m_template.page;
        const QString size = Text("size", "A4").trimmed().toLower();
        if (size == u"a4")
            page.paper = {210, 297};
        else if (size == u"a5")
            page.paper = {148, 210};
        else if (size == u"custom")
            page.paper = {Required("width", 20, 2000), Required("height", 20, 2000)};
        else
            Fail(QStringLiteral("размер бумаги A4, A5 или custom, а не «%1»").arg(size));
        // An unknown size has already thrown above, so this only rejects width or height given
        // alongside A4 or A5.
        if (size != u"custom" && (Has("width") || Has("height")))
            Fail(QStringLiteral("width и height задаются только при size=\"custom\""));
        page.landscape = Choice<bool>("orientation", false, {{"portrait", false}, {"landscape", true}});
        page.margins = {Number("left", 15, 0, 500), Number("top", 10, 0, 500), Number("right", 10, 0, 500),
                        Number("bottom", 10, 0, 500)};
        const QSizeF paper = page.Size();
        if (paper.width() - page.margins.left() - page.margins.right() < 10 ||
            paper.height() - page.margins.top() - page.margins.bottom() < 10)
            Fail(QStringLiteral("поля не оставляют места на странице"));
        // <page> must be empty: a child element fails here, and NextChild fails on any non-blank
        // text inside it.
        if (NextChild())
            Unknown();
    }

    void ReadVariables()
    {
        CheckAttributes({});
        while (NextChild()) {
            if (m_xml.name() != u"variable")
                Unknown();
            CheckAttributes({"name", "value"});
            const QString name = Text("name").trimmed();
            // A name longer than 64 characters fails with the same message as an empty one.
            if (name.isEmpty() || name.size() > 64)
                Fail(QStringLiteral("у переменной нет имени"));
            // Names are kept case-folded, so Total and TOTAL collide, in line with the
            // dictionary's lookup regardless of letter case.
            if (m_names.contains(name.toCaseFolded()))
                Fail(QStringLiteral("переменная %1 объявлена дважды").arg(name));
            m_names.insert(name.toCaseFolded());
            // The limit is checked after the name is registered. With 1,000 variables already
            // stored, the 1,001st fails at its own line.
            if (int(m_template.variables.size()) >= TemplateReader::MaxVariables)
                Fail(QStringLiteral("слишком много переменных"));
            // The value is kept as written, without trimming or parsing; only its length is
            // bounded here.
            const QString value = Text("value");
            if (value.size() > Expression::MaxLength)
                Fail(QStringLiteral("слишком длинное значение переменной %1").arg(name));
            m_template.variables.emplace_back(name, value);
            if (NextChild())
                Unknown();
        }
    }

    void ReadBand()
    {
        // The count is checked before the band is read, so a 65th <band> fails at its own start
        // tag.
        CheckAttributes({"type", "height", "grow", "source"});
        if (int(m_template.bands.size()) >= TemplateReader::MaxBands)
            Fail(QStringLiteral("слишком много полос"));
        ReportBand band;
        // A missing type would fall back to Data here, but the check just below rejects it, so
        // type is effectively required.
        band.kind = Choice<BandKind>("type", BandKind::Data,
                                     {{"title", BandKind::Title},
                                      {"pageheader", BandKind::PageHeader},
                                      {"data", BandKind::Data},
                                      {"summary", BandKind::Summary},
                                      {"pagefooter", BandKind::PageFooter}});
        if (!Has("type"))
            Fail(QStringLiteral("у <band> нет обязательного атрибута type"));
        // A height of 0 is allowed.
        band.height = Required("height", 0, 2000);
        band.grow = Flag("grow", false);
        band.source = Text("source").trimmed();
        if (band.kind == BandKind::Data && band.source.isEmpty())
            Fail(QStringLiteral("полосе данных нужен source"));
        // This tests presence, not the trimmed value, so even source="" on a non-data band fails.
        if (band.kind != BandKind::Data && Has("source"))
            Fail(QStringLiteral("source бывает только у полосы данных"));
        while (NextChild()) {
            // m_objects counts across all bands, so 5,000 caps the whole template, not each band.
            if (++m_objects > TemplateReader::MaxObjects)
                Fail(QStringLiteral("слишком много объектов"));
            const auto name = m_xml.name();
            if (name == u"text")
                band.objects.push_back(ReadText());
            else if (name == u"picture")
                band.objects.push_back(ReadPicture());
            else if (name == u"line")
                band.objects.push_back(ReadLine());
            else if (name == u"rect")
                band.objects.push_back(ReadRect());
            else
                Unknown();
        }
        m_template.bands.push_back(std::move(band));
    }

    // x and y may be negative, down to -MaxMm. Width and height must be 0 or more.
    QRectF Box() const
    {
        return {Required("x"), Required("y"), Required("width", 0, MaxMm), Required("height", 0, MaxMm)};
    }

    // The attribute is a comma-separated list of sides, compared without letter case, with empty
    // parts skipped. "Left, top" gives 1|2 = 3, "none,left" gives 1, and frame="" gives 0.
    quint8 Frame() const
    {
        if (!Has("frame"))
            return 0;
        quint8 frame = 0;
        for (const QString& part : Text("frame").toLower().split(u',', Qt::SkipEmptyParts)) {
            const QString side = part.trimmed();
            if (side == u"all")
                frame |= ItemStyle::FrameAll;
            else if (side == u"none")
                continue;
            else if (side == u"left")
                frame |= ItemStyle::FrameLeft;
            else if (side == u"top")
                frame |= ItemStyle::FrameTop;
            else if (side == u"right")
                frame |= ItemStyle::FrameRight;
            else if (side == u"bottom")
                frame |= ItemStyle::FrameBottom;
            else
                Fail(QStringLiteral("неверная сторона рамки «%1»").arg(side));
        }
        return frame;
    }

    // Shared by text and picture objects. The background defaults to an invalid colour, meaning no
    // fill; lineColour="none" also yields an invalid colour.
    void FrameAttributes(ItemStyle& style) const
    {
        style.frame = Frame();
        style.lineWidth = Number("lineWidth", 0.2, 0, 20);
        style.lineColour = Colour("lineColour", Qt::black);
        style.background = Colour("background", QColor());
    }

    ReportObject ReadText()
    {
        CheckAttributes({"x", "y", "width", "height", "font", "size", "bold", "italic", "underline", "colour",
                         "align", "valign", "wrap", "frame", "lineWidth", "lineColour", "background"});
        ReportObject object;
        object.kind = ObjectKind::Text;
        object.rect = Box();
        ItemStyle& style = object.style;
        // The default font name matches ItemStyle's default. The name is checked only for length,
        // not against the fonts installed.
        style.family = Text("font", "DejaVu Sans").trimmed();
        if (style.family.isEmpty() || style.family.size() > 128)
            Fail(QStringLiteral("неверное имя шрифта"));
        style.sizePt = Number("size", 10, 1, 200);
        style.bold = Flag("bold", false);
        style.italic = Flag("italic", false);
        style.underline = Flag("underline", false);
        style.colour = Colour("colour", Qt::black);
        // colour="none" would leave an invalid colour, so text falls back to black.
        if (!style.colour.isValid())
            style.colour = Qt::black;
        const int horizontal = Choice<int>("align", Qt::AlignLeft,
                                           {{"left", Qt::AlignLeft},
                                            {"center", Qt::AlignHCenter},
                                            {"right", Qt::AlignRight},
                                            {"justify", Qt::AlignJustify}});
        const int vertical =
            Choice<int>("valign", Qt::AlignTop,
                        {{"top", Qt::AlignTop}, {"center", Qt::AlignVCenter}, {"bottom", Qt::AlignBottom}});
        // The horizontal and vertical bits are combined: align center with valign bottom gives
        // AlignHCenter|AlignBottom.
        style.alignment = horizontal | vertical;
        style.wrap = Flag("wrap", false);
        FrameAttributes(style);
        // Every attribute must be read before this call, because readElementText moves the reader
        // to the end element. A nested element raises a stream error, which CheckXml reports.
        const QString text = m_xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
        CheckXml();
        // Length is checked before trimming, so surrounding whitespace counts toward the limit.
        if (text.size() > Expression::MaxTextLength)
            Fail(QStringLiteral("слишком длинный текст"));
        object.text = ReportText(text.trimmed());
        return object;
    }

    ReportObject ReadPicture()
    {
        CheckAttributes({"x", "y", "width", "height", "field", "keepAspect", "frame", "lineWidth",
                         "lineColour", "background"});
        ReportObject object;
        object.kind = ObjectKind::Picture;
        object.rect = Box();
        object.field = Text("field").trimmed();
        if (object.field.isEmpty())
            Fail(QStringLiteral("у <picture> нет поля field"));
        object.keepAspect = Flag("keepAspect", true);
        FrameAttributes(object.style);
        // A <picture> must be empty. This call also consumes its end element.
        if (NextChild())
            Unknown();
        return object;
    }

    ReportObject ReadLine()
    {
        CheckAttributes({"x1", "y1", "x2", "y2", "lineWidth", "colour"});
        ReportObject object;
        object.kind = ObjectKind::Line;
        // The endpoints are stored as given, not normalised, so the rectangle's width or height is
        // negative for a line drawn up or to the left.
        object.rect =
            QRectF(QPointF(Required("x1"), Required("y1")), QPointF(Required("x2"), Required("y2")));
        object.style.lineWidth = Number("lineWidth", 0.2, 0, 20);
        // Here the attribute is named colour, not lineColour as on other elements. The frame bits
        // stay 0 for a line.
        object.style.lineColour = Colour("colour", Qt::black);
        if (NextChild())
            Unknown();
        return object;
    }

    ReportObject ReadRect()
    {
        CheckAttributes({"x", "y", "width", "height", "lineWidth", "lineColour", "background"});
        ReportObject object;
        object.kind = ObjectKind::Rectangle;
        object.rect = Box();
        // A rectangle always gets all four sides; no frame attribute is accepted.
        object.style.frame = ItemStyle::FrameAll;
        object.style.lineWidth = Number("lineWidth", 0.2, 0, 20);
        object.style.lineColour = Colour("lineColour", Qt::black);
        object.style.background = Colour("background", QColor());
        if (NextChild())
            Unknown();
        return object;
    }

    QXmlStreamReader m_xml;
    ReportTemplate m_template;
    // Case-folded names of the variables read so far, kept across every <variables> block.
    QSet<QString> m_names;
    // Objects read so far, summed over all bands.
    int m_objects = 0;
};

} // namespace

namespace TemplateReader {

// The size is checked before any parsing.
ReportTemplate Read(const QByteArray& bytes)
{
    if (bytes.size() > MaxFileSize)
        throw OperatorError(QStringLiteral("файл шаблона больше 4 МиБ"));
    return Reader(bytes).Read();
}

ReportTemplate ReadFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw OperatorError(file.errorString());
    if (file.size() > MaxFileSize)
        throw OperatorError(QStringLiteral("файл шаблона больше 4 МиБ"));
    // At most MaxFileSize + 1 bytes are read. A file that grew after the size check is still
    // rejected by Read, rather than being loaded whole.
    return Read(file.read(MaxFileSize + 1));
}

} // namespace TemplateReader
