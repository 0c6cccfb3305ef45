// Test helper: records one key in the archive through the data layer, says so on
// standard output ("posted <ID>") and then waits, still attached, until it is killed.

#include "db/ArchiveDatabase.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QThread>

#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 3) {
        std::fprintf(stderr, "usage: RecordAndWait <database> <comment>\n");
        return 2;
    }
    try {
        ArchiveDatabase database;
        database.Open(arguments[1]);
        DataSet& t = database.t();
        t.Insert();
        const QStringList code{"A2", "00", "00", "00", "01", "B8", "1C", "02"};
        for (int i = 0; i < 8; ++i)
            t.FieldByName(QString("C%1").arg(i + 1)).SetString(code[i]);
        t.FieldByName("MAKED_KEYS").SetInteger(1);
        t.FieldByName("KEY_TYPE").SetInteger(1);
        t.FieldByName("ENTER_MODE").SetInteger(2);
        t.FieldByName("DATETIME").SetDateTime(QDateTime::currentDateTime());
        t.FieldByName("ORIGINALKEY").SetString(code.join(QString()));
        t.FieldByName("COMMENT").SetString(arguments[2]);
        t.Post();
        std::printf("posted %d\n", t.FieldByName("ID").AsInteger());
        std::fflush(stdout);
        for (;;)
            QThread::sleep(1);
    } catch (const OperatorError& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}
