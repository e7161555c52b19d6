#include "cloud/storage/PostgresConnection.h"

#include "cloud/storage/PostgresError.h"

namespace paigow::cloud {

namespace {

std::string Trimmed(const char* message) {
    std::string text = message != nullptr ? message : "";
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}

// libpq's notices (an index that already exists...) would go to standard
// error, where the server writes only its request lines.
void IgnoreNotice(void*, const char*) {}

}  // namespace

std::unique_ptr<PostgresConnection> PostgresConnection::Open(const std::string& url,
                                                             std::string& error) {
    PGconn* connection = PQconnectdb(url.c_str());
    if (connection == nullptr) {
        error = "postgresql: out of memory";
        return nullptr;
    }
    std::unique_ptr<PostgresConnection> open(new PostgresConnection(connection));
    if (PQstatus(connection) != CONNECTION_OK) {
        error = "postgresql: " + Trimmed(PQerrorMessage(connection));
        return nullptr;
    }
    PQsetNoticeProcessor(connection, IgnoreNotice, nullptr);
    try {
        // Times are whole milliseconds in BIGINT columns; nothing depends on
        // the server's time zone or the client's locale.
        open->Execute("SET client_encoding = 'UTF8'");
        // Every query looks rows up by key. A sequential scan, which the
        // planner picks for tables of a page or two, makes a SERIALIZABLE
        // transaction hold a predicate lock on the whole table, and every
        // write to it by another call then conflicts: index scans lock only
        // the pages they read.
        open->Execute("SET enable_seqscan = off");
    } catch (const std::exception& failure) {
        error = std::string("postgresql: ") + failure.what();
        return nullptr;
    }
    return open;
}

PostgresConnection::PostgresConnection(PGconn* connection) : conn(connection) {}

PostgresConnection::~PostgresConnection() {
    PQfinish(conn);
}

void PostgresConnection::Execute(const char* sql) {
    PGresult* result = PQexec(conn, sql);
    const ExecStatusType status = result != nullptr ? PQresultStatus(result) : PGRES_FATAL_ERROR;
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) {
        PQclear(result);
        return;
    }
    PostgresError failure = PostgresError::Of(conn, result);
    if (result != nullptr) PQclear(result);
    throw failure;
}

void PostgresConnection::Commit() {
    PGresult* result = PQexec(conn, "COMMIT");
    if (result == nullptr || PQresultStatus(result) != PGRES_COMMAND_OK) {
        PostgresError failure = PostgresError::Of(conn, result);
        if (result != nullptr) PQclear(result);
        throw failure;
    }
    const bool committed = std::string_view(PQcmdStatus(result)) == "COMMIT";
    PQclear(result);
    if (!committed) throw PostgresError("25P02", "the transaction had failed and was rolled back");
}

PostgresStatement PostgresConnection::Prepare(std::string_view sql) {
    auto found = statements.find(sql);
    if (found == statements.end()) {
        const std::string name = "s" + std::to_string(statements.size() + 1);
        const std::string text(sql);
        PGresult* result = PQprepare(conn, name.c_str(), text.c_str(), 0, nullptr);
        const bool ok = result != nullptr && PQresultStatus(result) == PGRES_COMMAND_OK;
        if (!ok) {
            PostgresError failure = PostgresError::Of(conn, result);
            if (result != nullptr) PQclear(result);
            throw failure;
        }
        PQclear(result);
        found = statements.emplace(sql, name).first;
    }
    return PostgresStatement(conn, found->second);
}

bool PostgresConnection::Broken() const {
    return PQstatus(conn) != CONNECTION_OK;
}

int PostgresConnection::BackendPid() const {
    return PQbackendPID(conn);
}

}  // namespace paigow::cloud
