// krv-b7-mkdb: creates an empty archive database file from the program's database
// definition, through the embedded engine (no server). It never overwrites a file.
//
//   krv-b7-mkdb data/archive.gdb

#include "db/CreateDatabase.h"
#include "support/OperatorError.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 2 || arguments[1].startsWith(QLatin1Char('-'))) {
        std::fprintf(stderr, "usage: krv-b7-mkdb <new database file>\n"
                             "Creates an empty archive database; an existing file is never overwritten.\n");
        return 2;
    }
    try {
        CreateDatabaseFromSchema(arguments[1]);
    } catch (const OperatorError& error) {
        std::fprintf(stderr, "krv-b7-mkdb: %s\n", error.what());
        return 1;
    }
    return 0;
}
