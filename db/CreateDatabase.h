#pragma once
// Making a new, empty archive file from the database definition (db/schema.sql, built
// into the library): SQL dialect 1, default character set NONE, 8 KiB pages, forced
// writes on (a committed change is on disk before the commit returns).

#include <QString>

// The definition's text.
QString SchemaScript();

// Creates the file and runs every statement of the definition, each committed on its
// own. Throws OperatorError when the file exists already (it is never overwritten) or
// cannot be made; a file whose definition failed half way is removed again.
void CreateDatabaseFromSchema(const QString& path);
