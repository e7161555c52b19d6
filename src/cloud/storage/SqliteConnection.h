#pragma once

#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "cloud/storage/SqliteStatement.h"

namespace paigow::cloud {

// One open SQLite database file in WAL mode with full sync, and the
// statements prepared on it, each prepared once and kept.
class SqliteConnection {
public:
    static std::unique_ptr<SqliteConnection> Open(const std::filesystem::path& file,
                                                  std::string& error);
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    // Runs SQL that takes no values (transactions, the schema). Throws.
    void Execute(const char* sql);
    // The statement for this SQL. The text must outlive the connection
    // (a literal), since the cache is keyed by it.
    SqliteStatement Prepare(std::string_view sql);

private:
    explicit SqliteConnection(sqlite3* database);

    sqlite3* db;
    std::unordered_map<std::string_view, sqlite3_stmt*> statements;
};

}  // namespace paigow::cloud
