#pragma once
// What the report engine reads rows from: a named source of rows with fields by name.
// The data layer's data sets come through an adapter (report/data/DataSetSource.h);
// the engine itself knows no database.
//
// The preparer walks a source as Begin, then Value and Next until Eof, then End, which
// lets the source put its owner's current row back.

#include <QHash>
#include <QString>
#include <QVariant>

class ReportDataSource
{
public:
    virtual ~ReportDataSource() = default;
    virtual void Begin() = 0; // to the first row
    virtual void Next() = 0;
    virtual bool Eof() const = 0;
    virtual void End() {}
    // The index of a field, found regardless of letter case; -1 when there is none.
    virtual int FieldIndex(const QString& name) const = 0;
    // The field's value in the current row, as the data layer gives it (null, qint64,
    // double, QString, QDateTime or QByteArray).
    virtual QVariant Value(int index) const = 0;
};

// Sources by name, found regardless of letter case.
class DataSourceList
{
public:
    void Set(const QString& name, ReportDataSource* source)
    {
        if (source)
            m_sources.insert(name.toCaseFolded(), source);
        else
            m_sources.remove(name.toCaseFolded());
    }
    ReportDataSource* Find(const QString& name) const { return m_sources.value(name.toCaseFolded()); }

private:
    QHash<QString, ReportDataSource*> m_sources;
};
