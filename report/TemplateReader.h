#pragma once
// Reads a ".frf" report template (XML, described in report/TEMPLATES.md) into a
// ReportTemplate. Anything the format does not allow (an unknown element or attribute,
// a number out of range, a file past the bounds) fails with OperatorError whose text
// says where and what; nothing is half read.
//
// Bounds, so a hostile file costs little: 4 MiB of file, 64 bands, 5,000 objects, 1,000
// variables, 64 Ki characters of text per object, sizes within ten metres.

#include "report/ReportTemplate.h"

#include <QByteArray>
#include <QString>

namespace TemplateReader {

constexpr qint64 MaxFileSize = 4 * 1024 * 1024;
constexpr int MaxBands = 64;
constexpr int MaxObjects = 5000;
constexpr int MaxVariables = 1000;

ReportTemplate Read(const QByteArray& bytes);
ReportTemplate ReadFile(const QString& path); // also fails when the file cannot be read

} // namespace TemplateReader
