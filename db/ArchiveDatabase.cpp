// The archive's data sets and their start-up and shutdown.

#include "db/ArchiveDatabase.h"

namespace ArchiveDataSets {
namespace {

QStringList Columns(const char* list)
{
    return QString::fromLatin1(list)
        .split(QLatin1Char(','), Qt::SkipEmptyParts)
        .replaceInStrings(QStringLiteral(" "), QString());
}

} // namespace

DataSetConfig Archive()
{
    DataSetConfig config;
    config.selectSql = QStringLiteral(
        "SELECT ID, C1, C2, C3, C4, C5, C6, C7, C8, MAKED_KEYS, KEY_TYPE, ENTER_MODE, COMMENT, DATETIME, "
        "KEYCODE, ORIGINALKEY\nFROM ARCH\nORDER BY ARCH.ID DESC");
    config.table = QStringLiteral("ARCH");
    config.generator = QStringLiteral("GEN_ARCH_ID");
    config.insertColumns = Columns("ID, C1, C2, C3, C4, C5, C6, C7, C8, MAKED_KEYS, KEY_TYPE, ENTER_MODE, "
                                   "COMMENT, DATETIME, ORIGINALKEY");
    config.updateColumns =
        Columns("C1, C2, C3, C4, C5, C6, C7, C8, MAKED_KEYS, KEY_TYPE, ENTER_MODE, COMMENT, DATETIME");
    config.canDelete = true;
    config.countFromServer = true;
    return config;
}

DataSetConfig Orders()
{
    DataSetConfig config;
    config.selectSql = QStringLiteral("SELECT ID, NUMBER, ORDERDATE, DESCRIPT, PRICE, WARECOUNT, TOTAL, "
                                      "KEY_TYPE, KEYCODE\nFROM WARE_ORDER\n"
                                      "order by WARE_ORDER.ORDERDATE desc, WARE_ORDER.NUMBER desc");
    config.table = QStringLiteral("WARE_ORDER");
    config.generator = QStringLiteral("GEN_WARE_ORDER_ID");
    config.insertColumns = Columns("ID, NUMBER, ORDERDATE, DESCRIPT, PRICE, WARECOUNT, KEY_TYPE, KEYCODE");
    config.updateColumns = Columns("NUMBER, ORDERDATE, DESCRIPT, PRICE, WARECOUNT, KEY_TYPE, KEYCODE");
    config.canDelete = true;
    config.countFromServer = true;
    return config;
}

DataSetConfig Tariff()
{
    DataSetConfig config;
    config.selectSql = QStringLiteral("SELECT ID, KEY_TYPE, PRICE\nFROM TARIFF\norder by ID");
    config.table = QStringLiteral("TARIFF");
    config.updateColumns = Columns("KEY_TYPE, PRICE");
    config.fetchAllOnOpen = true;
    return config;
}

DataSetConfig Notepad()
{
    DataSetConfig config;
    config.selectSql =
        QStringLiteral("SELECT ID, DATETIME, DESCRIPTION, MEMO\nFROM NOTEPAD\norder by datetime desc");
    config.table = QStringLiteral("NOTEPAD");
    config.generator = QStringLiteral("GEN_NOTEPAD_ID");
    config.insertColumns = Columns("ID, DATETIME, DESCRIPTION, MEMO");
    config.updateColumns = Columns("DATETIME, DESCRIPTION, MEMO");
    config.canDelete = true;
    config.countFromServer = true;
    return config;
}

DataSetConfig Setup()
{
    DataSetConfig config;
    config.selectSql = QStringLiteral("SELECT ID, DEL_ARCH, DEL_ORDER\nFROM SETUP");
    config.table = QStringLiteral("SETUP");
    config.updateColumns = Columns("DEL_ARCH, DEL_ORDER");
    config.fetchAllOnOpen = true;
    return config;
}

DataSetConfig Pictures()
{
    DataSetConfig config;
    config.selectSql = QStringLiteral("SELECT ID, PICNAME, PICTURE, PICTYPE, DESCRIPTION\nFROM PICTURE");
    config.table = QStringLiteral("PICTURE");
    config.generator = QStringLiteral("GEN_PICTURE_ID");
    config.insertColumns = Columns("ID, PICNAME, PICTURE, PICTYPE, DESCRIPTION");
    config.updateColumns = Columns("PICNAME, PICTURE, PICTYPE, DESCRIPTION");
    config.canDelete = true;
    config.countFromServer = true;
    config.fetchAllOnOpen = true;
    return config;
}

DataSetConfig Statistics()
{
    DataSetConfig config;
    config.selectSql = QStringLiteral("SELECT KEY_TYPE, sum(maked_keys) as KeysCount\n"
                                      "FROM ARCH\n"
                                      "where key_type between 1 and 6\n"
                                      "@@datetime%and datetime between :dtBegin and :dtEnd@\n"
                                      "group by key_type\n"
                                      "order by key_type");
    config.fetchAllOnOpen = true;
    return config;
}

DataSetConfig PrintArchive()
{
    DataSetConfig config;
    config.selectSql = QStringLiteral("SELECT\n"
                                      "*\n"
                                      "FROM\n"
                                      "ARCH\n"
                                      "@@where%where datetime between ?start and ?end@\n"
                                      "order by datetime desc");
    return config;
}

} // namespace ArchiveDataSets

ArchiveDatabase::ArchiveDatabase()
    : m_tr(m_db), m_trW(m_db), m_trQuery(m_db), m_t(m_tr, &m_trW, ArchiveDataSets::Archive()),
      m_tOrder(m_tr, &m_trW, ArchiveDataSets::Orders()), m_tTariff(m_tr, &m_trW, ArchiveDataSets::Tariff()),
      m_tNotepad(m_tr, &m_trW, ArchiveDataSets::Notepad()), m_tSetup(m_tr, &m_trW, ArchiveDataSets::Setup()),
      m_tPicture(m_tr, &m_trW, ArchiveDataSets::Pictures()),
      m_tStat(m_tr, nullptr, ArchiveDataSets::Statistics()), m_tQuery(m_trQuery),
      m_spNextNumber(m_tr, QStringLiteral("EXECUTE PROCEDURE GET_NEXT_NUMBER")),
      m_pGetPrice(m_tr, QStringLiteral("EXECUTE PROCEDURE GET_PRICE (?KEY_TYPE)"))
{
}

void ArchiveDatabase::Open(const QString& path)
{
    m_db.SetPath(path);
    m_db.Open();
    for (DataSet* dataSet : {&m_t, &m_tOrder, &m_tTariff, &m_tNotepad, &m_tSetup, &m_tPicture})
        dataSet->Open();
}

void ArchiveDatabase::Close()
{
    for (DataSet* dataSet : {&m_t, &m_tOrder, &m_tTariff, &m_tNotepad, &m_tSetup, &m_tPicture})
        dataSet->Close();
    m_db.Close();
}
