#pragma once
// Prepares a report: a template, its named data sources and the variables in, prepared
// pages out (report/PreparedReport.h). No widgets, no device resolution: texts are
// measured with unhinted fonts in hundredths of a millimetre.
//
// Bands are laid out top to bottom: the title on the first page, the page header on
// every page (under the title), each data band once per row of its source, the summary
// after the last row, the page footer at the bottom of every page. A band that does
// not fit in what is left of a page starts the next page; a band taller than a whole
// page is cut at the page's end, so every page takes at least one band and preparing
// always ends. A band with grow set grows to fit its wrapped texts, and objects that
// reach its bottom stretch with it, so frames of a table row stay joined.
//
// Bounds: a report of more than maxPages pages or maxItems items fails with
// OperatorError, and so does a data band whose source is not there.

#include "report/PreparedReport.h"
#include "report/ReportDataSource.h"
#include "report/ReportTemplate.h"
#include "report/ReportVariables.h"

#include <QDateTime>

struct PrepareOptions
{
    QString title;
    QDateTime now = QDateTime::currentDateTime();
    int maxPages = 20000;
    qint64 maxItems = 4000000;
};

PreparedReport PrepareReport(const ReportTemplate& layout, const DataSourceList& sources,
                             const ReportVariables& variables, const PrepareOptions& options = {});
