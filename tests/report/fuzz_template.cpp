// Fuzz target for ".frf" templates: random bytes are read as a template; one that reads
// is prepared over a small source with tight bounds, so the preparer's layout, its
// bounds and every expression of the template run too. Anything but OperatorError from
// the reader or the preparer is a failure; so is a crash or a sanitizer report.

#include "report/ReportPreparer.h"
#include "report/TemplateReader.h"
#include "support/OperatorError.h"

#include <QGuiApplication>

#include <cstddef>
#include <cstdint>

namespace {

class Rows : public ReportDataSource
{
public:
    void Begin() override { m_row = 0; }
    void Next() override { ++m_row; }
    bool Eof() const override { return m_row >= 3; }
    int FieldIndex(const QString& name) const override
    {
        return name.compare(u"N", Qt::CaseInsensitive) == 0   ? 0
               : name.compare(u"T", Qt::CaseInsensitive) == 0 ? 1
                                                              : -1;
    }
    QVariant Value(int index) const override
    {
        return index == 0 ? QVariant(qint64(m_row)) : QVariant(QStringLiteral("строка %1").arg(m_row));
    }

private:
    int m_row = 0;
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv); // fonts for measuring texts
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        const ReportTemplate layout = TemplateReader::Read(bytes);
        Rows rows;
        DataSourceList sources;
        for (const ReportBand& band : layout.bands)
            sources.Set(band.source, &rows);
        ReportVariables variables;
        for (const auto& [name, expression] : layout.variables)
            variables.Set(name, expression);
        PrepareOptions options;
        options.maxPages = 50;
        options.maxItems = 20000;
        const PreparedReport report = PrepareReport(layout, sources, variables, options);
        if (report.PageCount() > 50)
            __builtin_trap(); // past the page bound
    } catch (const OperatorError&) {
    }
    return 0;
}
