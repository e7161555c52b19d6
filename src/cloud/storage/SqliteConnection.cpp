#include "cloud/storage/SqliteConnection.h"

#include <cctype>
#include <stdexcept>
#include <string>

namespace paigow::cloud {

namespace {

// Long enough for the operator's command line to wait out a running server's
// transaction on the same file, short enough that a stuck one shows.
constexpr int BusyTimeoutMilliseconds = 5000;

}  // namespace

std::unique_ptr<SqliteConnection> SqliteConnection::Open(const std::filesystem::path& file,
                                                         std::string& error) {
    sqlite3* database = nullptr;
    const int code =
        sqlite3_open_v2(file.c_str(), &database,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    std::unique_ptr<SqliteConnection> connection(new SqliteConnection(database));
    if (code != SQLITE_OK) {
        error = "cannot open " + file.string() + ": " + sqlite3_errstr(code);
        return nullptr;
    }
    sqlite3_busy_timeout(database, BusyTimeoutMilliseconds);
    try {
        SqliteStatement journal = connection->Prepare("PRAGMA journal_mode=WAL");
        if (!journal.Step() || journal.Text(0) != "wal") {
            error = file.string() + " cannot be put in WAL mode";
            return nullptr;
        }
        // A commit is on disk when the call answers; a kill mid-write leaves
        // the last committed state.
        connection->Execute("PRAGMA synchronous=FULL; PRAGMA foreign_keys=ON");
    } catch (const std::exception& problem) {
        error = file.string() + ": " + problem.what();
        return nullptr;
    }
    return connection;
}

SqliteConnection::SqliteConnection(sqlite3* database) : db(database) {}

SqliteConnection::~SqliteConnection() {
    for (auto& [sql, statement] : statements) sqlite3_finalize(statement);
    sqlite3_close(db);
}

void SqliteConnection::Execute(const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        const std::string text = message != nullptr ? message : sqlite3_errmsg(db);
        sqlite3_free(message);
        throw std::runtime_error("database: " + text);
    }
}

namespace {

// The queries are written once for both databases with PostgreSQL's
// numbered placeholders; SQLite numbers them as ?1, ?2, ... (its own $NAME
// would be numbered by first use, not by the digits).
std::string SqliteParameters(std::string_view sql) {
    std::string text(sql);
    for (std::size_t at = text.find('$'); at != std::string::npos; at = text.find('$', at + 1)) {
        if (at + 1 < text.size() && std::isdigit(static_cast<unsigned char>(text[at + 1])))
            text[at] = '?';
    }
    return text;
}

}  // namespace

SqliteStatement SqliteConnection::Prepare(std::string_view sql) {
    auto found = statements.find(sql);
    if (found == statements.end()) {
        sqlite3_stmt* statement = nullptr;
        const std::string text = SqliteParameters(sql);
        if (sqlite3_prepare_v3(db, text.data(), static_cast<int>(text.size()),
                               SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK) {
            throw std::runtime_error(std::string("database: ") + sqlite3_errmsg(db));
        }
        found = statements.emplace(sql, statement).first;
    }
    return SqliteStatement(db, found->second);
}

}  // namespace paigow::cloud
