#pragma once

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "cloud/storage/PostgresConnection.h"

namespace paigow::cloud {

// The few connections one process keeps to its database, shared by the
// threads that answer calls: a call borrows one for its transaction and
// gives it back. Connections are opened when first needed; a connection
// whose link broke is closed on its return, and the next borrower gets a
// fresh one.
class PostgresPool {
public:
    // A borrowed connection, returned when the lease ends.
    class Lease {
    public:
        Lease(PostgresPool& pool, std::unique_ptr<PostgresConnection> connection);
        ~Lease();
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;

        PostgresConnection& operator*() const { return *held; }
        PostgresConnection* operator->() const { return held.get(); }

    private:
        PostgresPool& pool;
        std::unique_ptr<PostgresConnection> held;
    };

    PostgresPool(std::string url, std::size_t size);

    // Waits for a free connection, opening one while fewer than size are
    // open. Throws PostgresError when the database cannot be reached.
    Lease Borrow();
    // Gives back a connection opened elsewhere (the one the schema was
    // made on).
    void Adopt(std::unique_ptr<PostgresConnection> connection);

private:
    void GiveBack(std::unique_ptr<PostgresConnection> connection);

    const std::string url;
    const std::size_t size;
    std::mutex turn;
    std::condition_variable returned;
    std::vector<std::unique_ptr<PostgresConnection>> idle;
    std::size_t open = 0;
};

}  // namespace paigow::cloud
