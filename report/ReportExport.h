#pragma once
// Writing a prepared report out: as a PDF file, and as CSV text of its data rows (one
// line per row of the data band, the row's texts left to right separated by ";",
// quoted where needed, UTF-8 with a byte-order mark so a spreadsheet reads Cyrillic).
// Failures throw OperatorError with the file's error text.

#include "report/PreparedReport.h"

#include <QByteArray>
#include <QString>

namespace ReportExport {

QByteArray Csv(const PreparedReport& report);
void WriteCsv(const PreparedReport& report, const QString& path);
void WritePdf(const PreparedReport& report, const QString& path);

} // namespace ReportExport
