#pragma once

#include <libpq-fe.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cloud/Instant.h"

namespace paigow::cloud {

// One use of a statement prepared on a connection: values are bound by
// position ($1, $2, ...), never written into the SQL, and sent as text.
// It runs on the first Step or Run.
class PostgresStatement {
public:
    PostgresStatement(PGconn* connection, const std::string& name);
    ~PostgresStatement();
    PostgresStatement(PostgresStatement&& other) noexcept;
    PostgresStatement(const PostgresStatement&) = delete;
    PostgresStatement& operator=(const PostgresStatement&) = delete;
    PostgresStatement& operator=(PostgresStatement&&) = delete;

    void Bind(int index, std::string_view text);
    void Bind(int index, std::int64_t number);
    void Bind(int index, Instant at);
    void Bind(int index, const std::optional<Instant>& at);

    // Moves to the next row: true while there is one to read. Throws
    // PostgresError on failure.
    bool Step();
    // Runs a statement that returns no rows: how many rows it changed.
    int Run();

    std::string Text(int column) const;
    std::int64_t Integer(int column) const;
    Instant Time(int column) const;
    std::optional<Instant> OptionalTime(int column) const;

private:
    void Execute();
    void Set(int index, std::optional<std::string> value);
    void RequireValue(int column) const;

    PGconn* conn;
    const std::string* name;
    std::vector<std::optional<std::string>> values;
    PGresult* result = nullptr;
    int row = -1;
};

}  // namespace paigow::cloud
