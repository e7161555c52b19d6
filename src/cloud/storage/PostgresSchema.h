#pragma once

#include "cloud/storage/PostgresConnection.h"

namespace paigow::cloud {

// The service's tables on PostgreSQL: those of SqliteSchema, with the column
// types spelt PostgreSQL's way, and the schema's version in a one-row table
// of its own (SQLite keeps it in the file's header).
class PostgresSchema {
public:
    // Creates what is missing; throws for a database made by a newer
    // service. Several processes may start on one database at once: they
    // take turns, so each finds the tables either absent or whole.
    static void Apply(PostgresConnection& connection);
};

}  // namespace paigow::cloud
