/*
 * Lends connections to threads, and makes a borrower wait while none is idle and the count of open
 * ones has reached the limit. That count also covers connections that are lent out or still being
 * made, and turn guards it together with the idle list. A Lease returns its connection on
 * destruction, so the pool must outlive its leases.
 */
#include "cloud/storage/PostgresPool.h"

#include "cloud/storage/PostgresError.h"

namespace paigow::cloud {

PostgresPool::Lease::Lease(PostgresPool& owner, std::unique_ptr<PostgresConnection> connection)
    : pool(owner), held(std::move(connection)) {}

PostgresPool::Lease::~Lease() {
    pool.GiveBack(std::move(held));
}

PostgresPool::PostgresPool(std::string databaseUrl, std::size_t connections)
    : url(std::move(databaseUrl)), size(connections < 1 ? 1 : connections) {}

PostgresPool::Lease PostgresPool::Borrow() {
    {
        std::unique_lock<std::mutex> hold(turn);
        returned.wait(hold, [this] { return !idle.empty() || open < size; });
        if (!idle.empty()) {
            std::unique_ptr<PostgresConnection> connection = std::move(idle.back());
            idle.pop_back();
            return Lease(*this, std::move(connection));
        }
        // Reserves the place before the lock is released, so two threads cannot both take the last
        // one.
        ++open;
    }
    // Connecting takes a round trip or more; other threads go on meanwhile.
    std::string error;
    std::unique_ptr<PostgresConnection> connection = PostgresConnection::Open(url, error);
    if (!connection) {
        {
            const std::lock_guard<std::mutex> hold(turn);
            --open;
        }
        // A thread may be waiting for the place just freed; without this it could sleep on.
        returned.notify_one();
        throw PostgresError("08006", error);
    }
    return Lease(*this, std::move(connection));
}

void PostgresPool::Adopt(std::unique_ptr<PostgresConnection> connection) {
    {
        const std::lock_guard<std::mutex> hold(turn);
        ++open;
    }
    GiveBack(std::move(connection));
}

void PostgresPool::GiveBack(std::unique_ptr<PostgresConnection> connection) {
    if (!connection) return;
    const bool broken = connection->Broken();
    // Closed before the lock is taken, so other threads are not held up by it.
    if (broken) connection.reset();
    {
        const std::lock_guard<std::mutex> hold(turn);
        if (broken) {
            --open;
        } else {
            idle.push_back(std::move(connection));
        }
    }
    returned.notify_one();
}

}  // namespace paigow::cloud
