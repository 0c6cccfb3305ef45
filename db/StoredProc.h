#pragma once
// A stored procedure run with EXECUTE PROCEDURE in the read transaction:
//
//   pGetPrice.ParamByName("KEY_TYPE").SetInteger(keyType);
//   pGetPrice.ExecProc();
//   const double price = pGetPrice.FieldByName("PRICE").AsFloat(); // NULL reads 0
//
// The statement text names its inputs ("EXECUTE PROCEDURE GET_PRICE (?KEY_TYPE)"); the
// outputs are those of the last run, read-only.

#include "db/Database.h"
#include "db/Field.h"
#include "db/Statement.h"

class Transaction;

class StoredProc : public FieldSource, private DatabaseClient
{
public:
    StoredProc(Transaction& transaction, QString sql);

    Param& ParamByName(const QString& name) { return m_params.ByName(name); }
    void ExecProc();
    Field FieldByName(const QString& name);

    const Column& FieldColumn(int index) const override { return m_statement.Columns().at(size_t(index)); }
    QVariant FieldValue(int index) const override { return Fb::Materialized(m_values.value(index)); }
    void SetFieldValue(int index, const QVariant& value) override;

protected:
    void Disconnecting() override;

private:
    Transaction& m_transaction;
    QString m_sql;
    ParamList m_params;
    QStringList m_paramNames;
    Fb::Statement m_statement;
    Fb::Row m_values;
};
