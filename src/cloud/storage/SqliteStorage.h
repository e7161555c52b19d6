#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

#include "cloud/storage/SqliteConnection.h"
#include "cloud/storage/Storage.h"

namespace paigow::cloud {

// The service's data in one SQLite file. One connection serves every
// thread: a call holds it for its whole transaction, which SQLite would
// serialise anyway since every call writes.
class SqliteStorage : public Storage {
public:
    // Opens or creates the file and its tables; null with the reason when
    // the file cannot be used.
    static std::unique_ptr<SqliteStorage> Open(const std::filesystem::path& file,
                                               std::string& error);

    void Transact(const std::function<void(StorageTransaction&)>& work) override;

private:
    explicit SqliteStorage(std::unique_ptr<SqliteConnection> open);

    std::mutex turn;
    std::unique_ptr<SqliteConnection> connection;
    // Before this time (milliseconds since 1970) expired sessions stay.
    std::atomic<std::int64_t> nextSessionSweep{0};
};

}  // namespace paigow::cloud
