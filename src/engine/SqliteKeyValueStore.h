#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "engine/KeyValueStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace paigow::engine {

class Log;

// The key-value store in a SQLite file, for the desktop game. Every set is
// one committed transaction, flushed to disk before it returns, so a value
// that was set survives the process being killed right after.
//
// Opening never fails: a missing file (and its folder) is created; a file
// that is not a readable store of ours is renamed "<name>.corrupt-<n>" and a
// fresh store started in its place; a file that cannot be reached at all
// (locked, no permission, a folder in the way) is left alone and this run
// keeps its values in memory, starting from the file's values when it can
// still be read (a read-only file or folder). Each case logs an error. Failed reads and
// writes are logged and never throw. Main thread only.
//
// A transaction is one SQLite transaction, begun IMMEDIATE so that no other
// connection can make a write inside it wait; after a write in it fails, the
// rest are not attempted and the commit undoes it all.
class SqliteKeyValueStore final : public KeyValueStore {
public:
    struct Options {
        // How long a set waits for another connection's lock before failing.
        int busyTimeoutMilliseconds = 2000;
        // Off where the file system has no shared memory beside the file (the
        // browser's): a rollback journal then keeps a kill mid-write harmless.
        bool writeAheadLog = true;
        // Runs after every write that reached the file (a set outside a
        // transaction, a commit): where the file system itself is only kept
        // when asked (the browser's), this asks.
        std::function<void()> afterDurableWrite = nullptr;
    };

    SqliteKeyValueStore(std::filesystem::path file, Log& log);
    SqliteKeyValueStore(std::filesystem::path file, Log& log, Options options);
    ~SqliteKeyValueStore() override;
    SqliteKeyValueStore(const SqliteKeyValueStore&) = delete;
    SqliteKeyValueStore& operator=(const SqliteKeyValueStore&) = delete;

    bool HasKey(std::string_view key) const override;
    void DeleteKey(std::string_view key) override;
    void DeleteAll() override;

    std::string GetString(std::string_view key, std::string_view defaultValue) const override;
    float GetFloat(std::string_view key, float defaultValue) const override;
    std::int32_t GetInt(std::string_view key, std::int32_t defaultValue) const override;
    using KeyValueStore::GetFloat;
    using KeyValueStore::GetInt;
    using KeyValueStore::GetString;

    void SetString(std::string_view key, std::string_view value) override;
    void SetFloat(std::string_view key, float value) override;
    void SetInt(std::string_view key, std::int32_t value) override;

    // False when the file could not be used and values live in memory only.
    bool IsPersistent() const { return persistent; }
    // What became of the file at opening, for the game to tell the player.
    enum class Opening { Kept, DamagedSetAside, ReadOnly, Unavailable };
    Opening HowOpened() const { return opening; }
    const std::filesystem::path& File() const { return file; }

protected:
    bool BeginAtomicWrite() override;
    bool CommitAtomicWrite() override;
    void RollbackAtomicWrite() override;

private:
    enum class OpenResult { Ok, Corrupt, Unavailable };
    struct Found;

    OpenResult Open(const std::string& location, std::string& problem);
    void Close();
    void MoveAside();
    bool CopyReadable();
    bool Prepare(const char* sql, sqlite3_stmt*& statement, std::string& problem);
    bool Lookup(std::string_view key, Found& found) const;
    void Write(std::string_view key, int kind, std::int64_t number, std::string_view text);
    bool Run(sqlite3_stmt* statement, std::string_view what, std::string_view key) const;
    void ReportFailure(std::string_view what, std::string_view key, int code) const;
    void ReachedTheFile() const;

    std::filesystem::path file;
    Log& log;
    Options options;
    bool persistent = false;
    Opening opening = Opening::Kept;
    sqlite3* db = nullptr;
    sqlite3_stmt* selectStatement = nullptr;
    sqlite3_stmt* upsertStatement = nullptr;
    sqlite3_stmt* deleteStatement = nullptr;
    sqlite3_stmt* deleteAllStatement = nullptr;
};

}  // namespace paigow::engine
