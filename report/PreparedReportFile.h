#pragma once
// Our own file format for a saved prepared report (".frp"), so a report can be opened
// again in the preview exactly as it was prepared.
//
// Layout, all numbers little-endian:
//   "KRVFRP1\n"           8 bytes, the mark of the format and its version
//   payload length        8 bytes
//   SHA-256 of payload    32 bytes, so a damaged or cut file is refused as a whole
//   payload               title; styles; pictures (PNG); pages with their text and items
// Reading checks the mark, the length, the checksum, then every count and index against
// what is left of the file and against fixed bounds, so a damaged or hostile file is
// refused with OperatorError and never makes the reader allocate more than the file
// could hold.

#include "report/PreparedReport.h"

#include <QByteArray>
#include <QString>

namespace PreparedReportFile {

constexpr qint64 MaxFileSize = 512LL * 1024 * 1024;

QByteArray Serialize(const PreparedReport& report);
PreparedReport Deserialize(const QByteArray& bytes); // throws OperatorError saying what is wrong

void Save(const PreparedReport& report, const QString& path);
PreparedReport Load(const QString& path); // the message names the file
} // namespace PreparedReportFile
