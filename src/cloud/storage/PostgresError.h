#pragma once

#include <libpq-fe.h>

#include <stdexcept>
#include <string>
#include <utility>

namespace paigow::cloud {

// A failure PostgreSQL reported, with its SQLSTATE (empty when the server
// never answered: the connection is gone).
class PostgresError : public std::runtime_error {
public:
    PostgresError(std::string sqlState, const std::string& message)
        : std::runtime_error("database: " + message), state(std::move(sqlState)) {}

    // The failure a statement's result (null when none came) reports.
    static PostgresError Of(PGconn* connection, const PGresult* result) {
        const char* state =
            result != nullptr ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
        const char* message =
            result != nullptr ? PQresultErrorMessage(result) : PQerrorMessage(connection);
        std::string text = message != nullptr ? message : "";
        while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
        return PostgresError(state != nullptr ? state : "",
                             text.empty() ? "the server did not answer" : text);
    }

    const std::string& SqlState() const { return state; }
    // Another transaction got in the way: the same work, run again, may
    // well succeed.
    bool Conflict() const { return state == "40001" || state == "40P01"; }

private:
    std::string state;
};

}  // namespace paigow::cloud
