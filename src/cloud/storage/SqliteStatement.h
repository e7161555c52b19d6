#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "cloud/Instant.h"

namespace paigow::cloud {

// One prepared statement in use: values are bound by position, never
// written into the SQL. The statement stays prepared in its connection's
// cache; this use of it is reset when it goes away.
class SqliteStatement {
public:
    SqliteStatement(sqlite3* database, sqlite3_stmt* statement);
    ~SqliteStatement();
    SqliteStatement(SqliteStatement&& other) noexcept;
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;
    SqliteStatement& operator=(SqliteStatement&&) = delete;

    void Bind(int index, std::string_view text);
    void Bind(int index, std::int64_t number);
    void Bind(int index, Instant at);
    void Bind(int index, const std::optional<Instant>& at);

    // Steps once: true while there is a row to read. Throws on failure.
    bool Step();
    // Steps to the end: how many rows the statement changed.
    int Run();

    std::string Text(int column) const;
    std::int64_t Integer(int column) const;
    Instant Time(int column) const;
    std::optional<Instant> OptionalTime(int column) const;

private:
    void Check(int code) const;

    sqlite3* db;
    sqlite3_stmt* statement;
};

}  // namespace paigow::cloud
