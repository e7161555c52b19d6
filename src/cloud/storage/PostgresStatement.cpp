/*
 * Carries one execution of a prepared statement. Bound values are kept as text; the first Step or
 * Run sends them together and holds the whole result, and the column readers then work on the
 * current row. Values must be bound before that call, since once a result is held later ones are
 * stored but not sent. The object owns its result but borrows the connection and the statement
 * name, which must both outlive it.
 */
#include "cloud/storage/PostgresStatement.h"

#include <charconv>

#include "cloud/storage/PostgresError.h"

namespace paigow::cloud {

PostgresStatement::PostgresStatement(PGconn* connection, const std::string& statementName)
    : conn(connection), name(&statementName) {}

PostgresStatement::~PostgresStatement() {
    if (result != nullptr) PQclear(result);
}

PostgresStatement::PostgresStatement(PostgresStatement&& other) noexcept
    : conn(other.conn),
      name(other.name),
      values(std::move(other.values)),
      result(other.result),
      row(other.row) {
    // Leaves the moved-from object nothing to clear; otherwise both destructors would free the
    // same result.
    other.result = nullptr;
}

void PostgresStatement::Set(int index, std::optional<std::string> value) {
    // Positions start at 1 and slots at 0. Binding $3 first grows the list to three, and the two
    // slots skipped go out as NULL unless they are bound too.
    const auto slot = static_cast<std::size_t>(index - 1);
    if (values.size() <= slot) values.resize(slot + 1);
    values[slot] = std::move(value);
}

void PostgresStatement::Bind(int index, std::string_view text) {
    // Values go as C strings, and PostgreSQL's text holds no NUL anyway:
    // cutting the value short there would store something else than asked.
    if (text.find('\0') != std::string_view::npos) {
        throw PostgresError("22021", "a text value holds a NUL character");
    }
    Set(index, std::string(text));
}

void PostgresStatement::Bind(int index, std::int64_t number) {
    Set(index, std::to_string(number));
}

void PostgresStatement::Bind(int index, Instant at) {
    Bind(index, static_cast<std::int64_t>(at.time_since_epoch().count()));
}

void PostgresStatement::Bind(int index, const std::optional<Instant>& at) {
    if (at) {
        Bind(index, *at);
    } else {
        Set(index, std::nullopt);
    }
}

void PostgresStatement::Execute() {
    std::vector<const char*> pointers;
    pointers.reserve(values.size());
    for (const std::optional<std::string>& value : values) {
        // A null pointer is how libpq takes an SQL NULL. The others point into values, which must
        // stay unchanged until the call below returns.
        pointers.push_back(value ? value->c_str() : nullptr);
    }
    result = PQexecPrepared(conn, name->c_str(), static_cast<int>(pointers.size()), pointers.data(),
                            nullptr, nullptr, 0);
    const ExecStatusType status = result != nullptr ? PQresultStatus(result) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        PostgresError failure = PostgresError::Of(conn, result);
        if (result != nullptr) PQclear(result);
        result = nullptr;
        throw failure;
    }
}

bool PostgresStatement::Step() {
    if (result == nullptr) Execute();
    // row starts at -1, before the first row. With two rows it goes to 0, then 1; the third call
    // returns false and leaves it at 1.
    if (row + 1 >= PQntuples(result)) return false;
    ++row;
    return true;
}

int PostgresStatement::Run() {
    if (result == nullptr) Execute();
    const char* changed = PQcmdTuples(result);
    int count = 0;
    // For a command that counts no rows the text is empty, from_chars fails and count stays 0.
    if (changed != nullptr)
        std::from_chars(changed, changed + std::char_traits<char>::length(changed), count);
    return count;
}

void PostgresStatement::RequireValue(int column) const {
    if (result == nullptr || row < 0 || column >= PQnfields(result)) {
        throw PostgresError("", "no such column in the row");
    }
}

std::string PostgresStatement::Text(int column) const {
    RequireValue(column);
    return std::string(PQgetvalue(result, row, column),
                       static_cast<std::size_t>(PQgetlength(result, row, column)));
}

std::int64_t PostgresStatement::Integer(int column) const {
    const std::string text = Text(column);
    std::int64_t number = 0;
    const auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), number);
    // from_chars stops at the first character that does not fit, so without the end test "12.5"
    // would read as 12. A NULL arrives as empty text and throws here too, which is why
    // OptionalTime tests for it first.
    if (problem != std::errc() || end != text.data() + text.size()) {
        throw PostgresError("", "a column that should hold a whole number does not");
    }
    return number;
}

Instant PostgresStatement::Time(int column) const {
    return Instant(std::chrono::milliseconds(Integer(column)));
}

std::optional<Instant> PostgresStatement::OptionalTime(int column) const {
    RequireValue(column);
    if (PQgetisnull(result, row, column) != 0) return std::nullopt;
    return Time(column);
}

}  // namespace paigow::cloud
