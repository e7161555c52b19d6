#include "cloud/storage/SqliteStorage.h"

#include "cloud/storage/SqlTransaction.h"
#include "cloud/storage/SqliteSchema.h"

namespace paigow::cloud {

std::unique_ptr<SqliteStorage> SqliteStorage::Open(const std::filesystem::path& file,
                                                   std::string& error) {
    std::unique_ptr<SqliteConnection> connection = SqliteConnection::Open(file, error);
    if (!connection) return nullptr;
    try {
        SqliteSchema::Apply(*connection);
    } catch (const std::exception& problem) {
        error = file.string() + ": " + problem.what();
        return nullptr;
    }
    return std::unique_ptr<SqliteStorage>(new SqliteStorage(std::move(connection)));
}

SqliteStorage::SqliteStorage(std::unique_ptr<SqliteConnection> open)
    : connection(std::move(open)) {}

void SqliteStorage::Transact(const std::function<void(StorageTransaction&)>& work) {
    const std::lock_guard<std::mutex> hold(turn);
    // IMMEDIATE takes the write lock up front, so a transaction that reads
    // and then writes never fails half-way for another process's write.
    connection->Execute("BEGIN IMMEDIATE");
    try {
        SqlTransaction<SqliteConnection> transaction(*connection, nextSessionSweep);
        work(transaction);
        connection->Execute("COMMIT");
    } catch (...) {
        try {
            connection->Execute("ROLLBACK");
        } catch (const std::exception&) {
            // SQLite has already rolled back after some failures; the
            // original failure is the one worth reporting.
        }
        throw;
    }
}

}  // namespace paigow::cloud
