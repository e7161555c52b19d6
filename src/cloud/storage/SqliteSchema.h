#pragma once

#include "cloud/storage/SqliteConnection.h"

namespace paigow::cloud {

// The service's tables on SQLite. A PostgreSQL storage keeps the same
// tables and columns; only the column types are spelt its way.
class SqliteSchema {
public:
    // Creates what is missing; throws for a file made by a newer service.
    static void Apply(SqliteConnection& connection);
};

}  // namespace paigow::cloud
