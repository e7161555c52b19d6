#include "cloud/storage/PostgresStorage.h"

#include <algorithm>
#include <chrono>
#include <random>
#include <thread>

#include "cloud/storage/PostgresError.h"
#include "cloud/storage/PostgresSchema.h"
#include "cloud/storage/SqlTransaction.h"

namespace paigow::cloud {

namespace {

// Enough for the HTTP server's threads (at most eight) to each hold one.
constexpr std::size_t PoolSize = 8;

void RollBack(PostgresConnection& connection) {
    if (connection.Broken()) return;
    try {
        connection.Execute("ROLLBACK");
    } catch (const std::exception&) {
        // The failure that got here is the one worth reporting.
    }
}

// Two calls that collided would collide again if both came straight back;
// a short wait of a random length parts them.
void WaitBeforeTry(int attempt) {
    const int longest = 1 << std::min(attempt, 8);
    std::uniform_int_distribution<int> microseconds(0, longest * 100);
    std::random_device random;
    std::this_thread::sleep_for(std::chrono::microseconds(microseconds(random)));
}

}  // namespace

std::unique_ptr<PostgresStorage> PostgresStorage::Open(const std::string& url, std::string& error) {
    std::unique_ptr<PostgresConnection> connection = PostgresConnection::Open(url, error);
    if (!connection) return nullptr;
    try {
        PostgresSchema::Apply(*connection);
    } catch (const std::exception& problem) {
        error = std::string("postgresql: ") + problem.what();
        return nullptr;
    }
    auto pool = std::make_unique<PostgresPool>(url, PoolSize);
    pool->Adopt(std::move(connection));
    return std::unique_ptr<PostgresStorage>(new PostgresStorage(std::move(pool)));
}

PostgresStorage::PostgresStorage(std::unique_ptr<PostgresPool> pool)
    : connections(std::move(pool)) {}

void PostgresStorage::Transact(const std::function<void(StorageTransaction&)>& work) {
    for (int attempt = 1;; ++attempt) {
        if (!Attempt(work, attempt == MostAttempts)) return;
        WaitBeforeTry(attempt);
    }
}

bool PostgresStorage::Attempt(const std::function<void(StorageTransaction&)>& work, bool lastTry) {
    PostgresPool::Lease connection = connections->Borrow();
    bool committing = false;
    try {
        connection->Execute("BEGIN ISOLATION LEVEL SERIALIZABLE");
        SqlTransaction<PostgresConnection> transaction(*connection, nextSessionSweep);
        work(transaction);
        committing = true;
        connection->Commit();
        return false;
    } catch (const PostgresError& failure) {
        RollBack(*connection);
        // Until COMMIT is sent, a broken link means the server rolled the
        // transaction back: the work can go again on another connection.
        const bool lostBeforeCommit = connection->Broken() && !committing;
        if (lastTry || !(failure.Conflict() || lostBeforeCommit)) throw;
        return true;
    } catch (...) {
        RollBack(*connection);
        throw;
    }
}

}  // namespace paigow::cloud
