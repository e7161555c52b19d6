/*
 * Carries values into a prepared statement, steps it and reads the current row, turning SQLite's
 * error codes into exceptions. Bind before the first Step, and read columns only after Step has
 * answered true. The connection hands out the same underlying statement for the same SQL, so two
 * uses of one query must not overlap, and none may outlive the connection.
 */
#include "cloud/storage/SqliteStatement.h"

#include <climits>
#include <stdexcept>

namespace paigow::cloud {

SqliteStatement::SqliteStatement(sqlite3* database, sqlite3_stmt* prepared)
    : db(database), statement(prepared) {}

SqliteStatement::~SqliteStatement() {
    // A moved-from object holds null, so only the last owner resets the statement.
    if (statement == nullptr) return;
    sqlite3_reset(statement);
    // A reset keeps the bound values; without this the next use would inherit them.
    sqlite3_clear_bindings(statement);
}

SqliteStatement::SqliteStatement(SqliteStatement&& other) noexcept
    : db(other.db), statement(other.statement) {
    other.statement = nullptr;
}

void SqliteStatement::Bind(int index, std::string_view text) {
    // Check always throws here, before the size is narrowed to int. SQLITE_TRANSIENT below makes
    // SQLite copy the text, so the view need not last until Step.
    if (text.size() > static_cast<std::size_t>(INT_MAX)) Check(SQLITE_TOOBIG);
    // An empty view may have no data, which SQLite would read as NULL.
    Check(sqlite3_bind_text(statement, index, text.empty() ? "" : text.data(),
                            static_cast<int>(text.size()), SQLITE_TRANSIENT));
}

void SqliteStatement::Bind(int index, std::int64_t number) {
    Check(sqlite3_bind_int64(statement, index, number));
}

void SqliteStatement::Bind(int index, Instant at) {
    Bind(index, static_cast<std::int64_t>(at.time_since_epoch().count()));
}

void SqliteStatement::Bind(int index, const std::optional<Instant>& at) {
    if (at) {
        Bind(index, *at);
    } else {
        Check(sqlite3_bind_null(statement, index));
    }
}

bool SqliteStatement::Step() {
    const int code = sqlite3_step(statement);
    if (code == SQLITE_ROW) return true;
    if (code != SQLITE_DONE) Check(code);
    return false;
}

int SqliteStatement::Run() {
    while (Step()) {
    }
    // SQLite counts the rows of the connection's latest INSERT, UPDATE or DELETE, so the number
    // means nothing after other statements.
    return sqlite3_changes(db);
}

std::string SqliteStatement::Text(int column) const {
    const unsigned char* text = sqlite3_column_text(statement, column);
    if (text == nullptr) return {};
    // The length is asked for after the text, since fetching the text may convert the value; using
    // it keeps embedded zero bytes.
    return std::string(reinterpret_cast<const char*>(text),
                       static_cast<std::size_t>(sqlite3_column_bytes(statement, column)));
}

std::int64_t SqliteStatement::Integer(int column) const {
    return sqlite3_column_int64(statement, column);
}

Instant SqliteStatement::Time(int column) const {
    return Instant(std::chrono::milliseconds(Integer(column)));
}

std::optional<Instant> SqliteStatement::OptionalTime(int column) const {
    // Integer reads NULL as 0, which would pass for a real time in 1970.
    if (sqlite3_column_type(statement, column) == SQLITE_NULL) return std::nullopt;
    return Time(column);
}

void SqliteStatement::Check(int code) const {
    if (code == SQLITE_OK) return;
    throw std::runtime_error(std::string("database: ") + sqlite3_errstr(code) + ": " +
                             sqlite3_errmsg(db));
}

}  // namespace paigow::cloud
