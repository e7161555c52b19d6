#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "cloud/storage/PostgresPool.h"
#include "cloud/storage/Storage.h"

namespace paigow::cloud {

// The service's data in a PostgreSQL database, which several paigow-cloud
// processes may share. Each call is one SERIALIZABLE transaction on a
// connection of this process's pool: PostgreSQL then answers as though the
// calls of every process had run one after another, and refuses the one
// that could not have (a serialization failure or a deadlock), which
// Transact runs again from the start.
class PostgresStorage : public Storage {
public:
    // Times one call's work is tried before its conflict is reported.
    // Calls rarely conflict once tables hold more than a few pages; on a
    // new database, a crowd making accounts at the same moment can
    // collide many times over, each try waiting a little longer (at most
    // 26 ms) before the next.
    static constexpr int MostAttempts = 50;

    // Connects (url: any libpq connection string or URL) and creates the
    // tables when absent; null with the reason when that fails. The reason
    // never repeats the URL, which may carry a password.
    static std::unique_ptr<PostgresStorage> Open(const std::string& url, std::string& error);

    // A conflict with another transaction, or a connection found broken
    // before the commit was sent, runs work again on a fresh transaction:
    // work must change nothing but the transaction. A connection lost
    // during the commit is reported, never re-run, since the commit may have
    // landed.
    void Transact(const std::function<void(StorageTransaction&)>& work) override;

private:
    explicit PostgresStorage(std::unique_ptr<PostgresPool> pool);

    // One try; true when it is worth another.
    bool Attempt(const std::function<void(StorageTransaction&)>& work, bool lastTry);

    std::unique_ptr<PostgresPool> connections;
    std::atomic<std::int64_t> nextSessionSweep{0};
};

}  // namespace paigow::cloud
