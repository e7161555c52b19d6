#pragma once

#include <libpq-fe.h>

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "cloud/storage/PostgresStatement.h"

namespace paigow::cloud {

// One connection to a PostgreSQL database, and the statements prepared on
// it, each prepared once and kept for as long as the connection lives.
class PostgresConnection {
public:
    // url: any libpq connection string or URL. Null with the reason when the
    // server cannot be reached; the reason never repeats the URL, which may
    // carry a password.
    static std::unique_ptr<PostgresConnection> Open(const std::string& url, std::string& error);
    ~PostgresConnection();
    PostgresConnection(const PostgresConnection&) = delete;
    PostgresConnection& operator=(const PostgresConnection&) = delete;

    // Runs SQL that takes no values (transactions, the schema). Throws
    // PostgresError.
    void Execute(const char* sql);
    // Commits the open transaction. PostgreSQL answers a COMMIT of a
    // transaction that already failed by rolling it back, quietly: that
    // throws here, so a lost write is never taken for a saved one.
    void Commit();
    // The statement for this SQL. The text must outlive the connection (a
    // literal), since the cache is keyed by it.
    PostgresStatement Prepare(std::string_view sql);
    // Whether the link to the server is gone; such a connection is thrown
    // away, never used again.
    bool Broken() const;
    // The server process serving this connection.
    int BackendPid() const;

private:
    explicit PostgresConnection(PGconn* connection);

    PGconn* conn;
    std::unordered_map<std::string_view, std::string> statements;
};

}  // namespace paigow::cloud
