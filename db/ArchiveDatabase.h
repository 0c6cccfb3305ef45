#pragma once
// The archive database as the main window owns it: the connection `db`, the three
// transactions, the six data sets of the pages, the statistics data set `tStat`, the
// maintenance query `tQuery` and the two procedures. Each data set's configuration
// (statement texts, the columns its insert and update write, its generator) is one
// function below, so the print dialogs can make their own data sets over the same
// connection and read transaction.
//
// Open connects and opens t, tOrder, tTariff, tNotepad, tSetup, tPicture in this
// order; Close closes them in the same order, then disconnects (an edit not posted by
// then is dropped). When the file cannot be opened, Open throws OperatorError with the
// client's text and every later action fails with a clear error of its own.

#include "db/DataSet.h"
#include "db/Database.h"
#include "db/Query.h"
#include "db/StoredProc.h"
#include "db/Transaction.h"

namespace ArchiveDataSets {

DataSetConfig Archive();      // t: ARCH, newest ID first
DataSetConfig Orders();       // tOrder: WARE_ORDER, newest receipt first
DataSetConfig Tariff();       // tTariff: TARIFF by ID, updates only
DataSetConfig Notepad();      // tNotepad: NOTEPAD, newest note first
DataSetConfig Setup();        // tSetup: the SETUP row, updates only
DataSetConfig Pictures();     // tPicture: PICTURE
DataSetConfig Statistics();   // tStat: keys made per key type, macro "datetime"
DataSetConfig PrintArchive(); // the archive print's t: ARCH by DATETIME, macro "where"

} // namespace ArchiveDataSets

class ArchiveDatabase
{
public:
    ArchiveDatabase();
    ArchiveDatabase(const ArchiveDatabase&) = delete;
    ArchiveDatabase& operator=(const ArchiveDatabase&) = delete;

    void Open(const QString& path);
    void Close();

    Database& db() { return m_db; }
    Transaction& tr() { return m_tr; }
    Transaction& trW() { return m_trW; }
    Transaction& trQuery() { return m_trQuery; }

    DataSet& t() { return m_t; }
    DataSet& tOrder() { return m_tOrder; }
    DataSet& tTariff() { return m_tTariff; }
    DataSet& tNotepad() { return m_tNotepad; }
    DataSet& tSetup() { return m_tSetup; }
    DataSet& tPicture() { return m_tPicture; }
    DataSet& tStat() { return m_tStat; }

    Query& tQuery() { return m_tQuery; }
    StoredProc& spNextNumber() { return m_spNextNumber; }
    StoredProc& pGetPrice() { return m_pGetPrice; }

private:
    Database m_db;
    Transaction m_tr;
    Transaction m_trW;
    Transaction m_trQuery;
    DataSet m_t;
    DataSet m_tOrder;
    DataSet m_tTariff;
    DataSet m_tNotepad;
    DataSet m_tSetup;
    DataSet m_tPicture;
    DataSet m_tStat;
    Query m_tQuery;
    StoredProc m_spNextNumber;
    StoredProc m_pGetPrice;
};
