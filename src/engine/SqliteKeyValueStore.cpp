/*
 * Stores strings, floats and integers under text keys in one SQLite table, with a kind column to
 * tell them apart. The constructor checks the file and then uses it, sets a damaged one aside, or
 * falls back to a database in memory. Reads go through Lookup, and writes through Write or the
 * delete methods; they share four prepared statements, which are reset and unbound after each use.
 * A failed write marks the current transaction as failed, so later writes in it are skipped. The
 * optional callback runs only once data is committed to the file.
 */
#include "engine/SqliteKeyValueStore.h"

#include <sqlite3.h>

#include <climits>
#include <cstring>
#include <system_error>
#include <utility>

#include "engine/Log.h"

namespace paigow::engine {

namespace {

// These numbers are saved in the kind column; changing one would make values in existing files
// unreadable or read as another type.
constexpr int StringKind = 0;
constexpr int FloatKind = 1;
constexpr int IntKind = 2;

constexpr const char* MemoryLocation = ":memory:";
// The value column has no declared type, so SQLite stores blobs and integers as they are bound,
// without conversion.
constexpr const char* CreateTableSql =
    "CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)";
constexpr const char* SelectSql = "SELECT kind, value FROM kv WHERE key = ?1";
// Replaces kind and value together, so a key has one row and one type: SetInt on a key that held a
// string leaves only the integer.
constexpr const char* UpsertSql =
    "INSERT INTO kv (key, kind, value) VALUES (?1, ?2, ?3) "
    "ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value";
constexpr const char* DeleteSql = "DELETE FROM kv WHERE key = ?1";
constexpr const char* DeleteAllSql = "DELETE FROM kv";

// The files SQLite keeps next to a database in use.
constexpr const char* CompanionSuffixes[] = {"-wal", "-shm", "-journal"};

bool IsDamage(int code) {
    // Extended result codes carry the primary code in their low byte: SQLITE_CORRUPT_VTAB is 267,
    // and 267 & 0xff gives 11, SQLITE_CORRUPT.
    const int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

std::string Describe(sqlite3* db, int code) {
    std::string text = sqlite3_errstr(code);
    if (db != nullptr) {
        const char* detail = sqlite3_errmsg(db);
        // The connection's message often just repeats the general text, so it is added only when
        // it differs.
        if (detail != nullptr && text != detail) text += std::string(": ") + detail;
    }
    return text;
}

// Binds the bytes exactly, embedded NULs included. An empty view may have no
// data pointer, which SQLite would take for NULL; bind an empty value instead.
// std::bit_cast, which the browser's C++ library lacks.
float FloatOfBits(std::uint32_t bits) {
    float value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}
std::uint32_t BitsOfFloat(float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// SQLITE_STATIC makes SQLite keep the pointer instead of copying the bytes. They must outlive the
// binding, which is why each caller clears the bindings before it returns, on failure too.
int BindBytes(sqlite3_stmt* statement, int index, std::string_view bytes, bool asBlob) {
    // SQLite takes the length as an int here, so a longer view is refused rather than cut by the
    // cast below.
    if (bytes.size() > static_cast<std::size_t>(INT_MAX)) return SQLITE_TOOBIG;
    const char* data = bytes.empty() ? "" : bytes.data();
    const int size = static_cast<int>(bytes.size());
    return asBlob ? sqlite3_bind_blob(statement, index, data, size, SQLITE_STATIC)
                  : sqlite3_bind_text(statement, index, data, size, SQLITE_STATIC);
}

// Runs a statement that answers one text row (a pragma) and returns the code.
int QueryFirstText(sqlite3* db, const char* sql, std::string& firstRow) {
    sqlite3_stmt* statement = nullptr;
    int code = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    if (code != SQLITE_OK) return code;
    code = sqlite3_step(statement);
    if (code == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(statement, 0);
        // Copied now, because sqlite3_finalize frees the column's memory.
        firstRow = text != nullptr ? reinterpret_cast<const char*>(text) : "";
        code = SQLITE_OK;
    } else if (code == SQLITE_DONE) {
        // No row at all still counts as success and leaves firstRow as it was.
        code = SQLITE_OK;
    }
    sqlite3_finalize(statement);
    return code;
}

}  // namespace

// One row as read by Lookup: text is filled for strings, number for the other kinds. The initial
// kind of -1 matches no stored kind.
struct SqliteKeyValueStore::Found {
    int kind = -1;
    std::int64_t number = 0;
    std::string text;
};

SqliteKeyValueStore::SqliteKeyValueStore(std::filesystem::path path, Log& logTo)
    : SqliteKeyValueStore(std::move(path), logTo, Options{}) {}

SqliteKeyValueStore::SqliteKeyValueStore(std::filesystem::path path, Log& logTo, Options settings)
    : file(std::move(path)), log(logTo), options(settings) {
    std::error_code ignored;  // a folder that cannot be made shows up as a failed open
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ignored);

    std::string problem;
    OpenResult result = Open(file.string(), problem);
    if (result == OpenResult::Corrupt) {
        // The connection has to let go of the file before it is renamed.
        Close();
        log.Error("Key-value store " + file.string() + " is damaged (" + problem +
                  "); setting it aside and starting a new store.");
        MoveAside();
        opening = Opening::DamagedSetAside;
        // If MoveAside could not rename the file, this open meets the same damage again, and the
        // branch below ends in memory with Unavailable.
        result = Open(file.string(), problem);
    }
    if (result != OpenResult::Ok) {
        Close();
        std::string memoryProblem;
        // The database in memory takes the place of the file in db, so reads and writes use the
        // same code. If even this fails, db stays null: gets return their defaults and sets log an
        // error.
        if (Open(MemoryLocation, memoryProblem) != OpenResult::Ok) Close();
        // A save that can still be read is played on, not replaced by a
        // fresh one that would look like lost progress.
        if (opening != Opening::DamagedSetAside && CopyReadable()) {
            opening = Opening::ReadOnly;
            log.Error("Key-value store " + file.string() + " can be read but not written (" +
                      problem + "); values set in this run will not be kept.");
            return;
        }
        opening = Opening::Unavailable;
        log.Error("Key-value store " + file.string() + " cannot be used (" + problem +
                  "); values set in this run will not be kept.");
        return;
    }
    // Reached only with the file itself open, so persistent being true also means db is not null.
    persistent = true;
}

SqliteKeyValueStore::~SqliteKeyValueStore() {
    Close();
}

// Opens the location into db, checks it and prepares the statements. On any result but Ok, the
// connection and the statements made so far may remain; the constructor calls Close before it
// tries again or gives up.
SqliteKeyValueStore::OpenResult SqliteKeyValueStore::Open(const std::string& location,
                                                          std::string& problem) {
    const auto fail = [&](int code) {
        problem = Describe(db, code);
        return IsDamage(code) ? OpenResult::Corrupt : OpenResult::Unavailable;
    };
    int code =
        sqlite3_open_v2(location.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (code != SQLITE_OK) return fail(code);
    // Set before the first read, so the check below also waits for another connection's lock.
    sqlite3_busy_timeout(db, options.busyTimeoutMilliseconds);

    // Reading every page up front finds a damaged file now rather than in
    // the middle of a round.
    std::string answer;
    code = QueryFirstText(db, "PRAGMA quick_check", answer);
    if (code != SQLITE_OK) return fail(code);
    // A sound database answers with the single row "ok"; otherwise the first row describes a
    // problem.
    if (answer != "ok") {
        problem = "integrity check: " + answer;
        return OpenResult::Corrupt;
    }
    code = sqlite3_exec(db, CreateTableSql, nullptr, nullptr, nullptr);
    if (code != SQLITE_OK) return fail(code);

    // A kv table of another shape is not ours: treat it as damage.
    for (auto [sql, statement] :
         {std::pair{SelectSql, &selectStatement}, std::pair{UpsertSql, &upsertStatement},
          std::pair{DeleteSql, &deleteStatement}, std::pair{DeleteAllSql, &deleteAllStatement}}) {
        // The flag tells SQLite that these statements will be kept and reused for a long time.
        code = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr);
        if (code != SQLITE_OK) {
            problem = Describe(db, code);
            // SQLITE_ERROR here means the SQL does not fit the table, for example because the kind
            // column is absent. A code such as SQLITE_BUSY says nothing about the content, so the
            // file is not set aside for it.
            return (code & 0xff) == SQLITE_ERROR || IsDamage(code) ? OpenResult::Corrupt
                                                                   : OpenResult::Unavailable;
        }
    }
    // A file the system lets us read only would take no write of this run,
    // not even into memory: the caller copies it instead.
    if (location != MemoryLocation && sqlite3_db_readonly(db, "main") == 1) {
        problem = "the file is read-only";
        return OpenResult::Unavailable;
    }
    // Only now that the file is known to be ours is its journal mode changed.
    // WAL with full sync: a commit is on disk when the set returns, and a
    // kill mid-write leaves the last committed state.
    const char* journal = options.writeAheadLog ? "wal" : "delete";
    code = QueryFirstText(db, (std::string("PRAGMA journal_mode=") + journal).c_str(), answer);
    if (code != SQLITE_OK) return fail(code);
    // SQLite reports a refused change by answering with the mode still in force, not with an error
    // code. A database in memory answers "memory" whichever mode was asked for, so it is exempt.
    if (answer != journal && location != MemoryLocation) {
        problem = "journal mode stays " + answer;
        return OpenResult::Unavailable;
    }
    code = sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    if (code != SQLITE_OK) return fail(code);
    return OpenResult::Ok;
}

// Copies every value of the file into the in-memory store. The file's
// journal may need files beside it that a read-only folder cannot hold; a
// second attempt reads it as immutable, without them.
bool SqliteKeyValueStore::CopyReadable() {
    std::error_code error;
    // Here db is the database in memory that the constructor has just opened, the target of the
    // copy. A missing file or a folder in its place has nothing to copy.
    if (db == nullptr || !std::filesystem::is_regular_file(file, error)) return false;
    const std::string plain = file.string();
    const std::string immutable = "file:" + plain + "?immutable=1";
    for (const auto& [location, flags] :
         {std::pair{plain, SQLITE_OPEN_READONLY},
          std::pair{immutable, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI}}) {
        sqlite3* source = nullptr;
        sqlite3_stmt* rows = nullptr;
        sqlite3_stmt* insert = nullptr;
        // Each step runs only if the one before it succeeded. The delete comes last and clears
        // rows that a first attempt copied before it failed.
        bool copied = sqlite3_open_v2(location.c_str(), &source, flags, nullptr) == SQLITE_OK &&
                      sqlite3_prepare_v2(source, "SELECT key, kind, value FROM kv", -1, &rows,
                                         nullptr) == SQLITE_OK &&
                      sqlite3_prepare_v2(db, UpsertSql, -1, &insert, nullptr) == SQLITE_OK &&
                      sqlite3_exec(db, DeleteAllSql, nullptr, nullptr, nullptr) == SQLITE_OK;
        int code = SQLITE_DONE;
        while (copied && (code = sqlite3_step(rows)) == SQLITE_ROW) {
            // Columns count from 0 and parameters from 1, so the key in column 0 goes to ?1 and
            // the value in column 2 to ?3. Binding the value object keeps its type, blob or
            // integer.
            for (int column = 0; column < 3; ++column)
                sqlite3_bind_value(insert, column + 1, sqlite3_column_value(rows, column));
            copied = sqlite3_step(insert) == SQLITE_DONE;
            sqlite3_reset(insert);
        }
        // The loop also ends when a read fails, with a code other than SQLITE_DONE; a partial copy
        // then counts as a failure.
        copied = copied && code == SQLITE_DONE;
        // Runs after a failed attempt too: finalizing or closing a null pointer does nothing.
        sqlite3_finalize(insert);
        sqlite3_finalize(rows);
        sqlite3_close_v2(source);
        if (copied) return true;
    }
    // Rows from a partial copy must not pass for the player's full save, so the store starts
    // empty.
    sqlite3_exec(db, DeleteAllSql, nullptr, nullptr, nullptr);
    return false;
}

// The pointers are set to null so that Close can run again: the constructor calls it between
// attempts, and the destructor calls it last.
void SqliteKeyValueStore::Close() {
    for (sqlite3_stmt** statement :
         {&selectStatement, &upsertStatement, &deleteStatement, &deleteAllStatement}) {
        sqlite3_finalize(*statement);
        *statement = nullptr;
    }
    if (db != nullptr) sqlite3_close_v2(db);
    db = nullptr;
}

// Keeps the damaged file (and its journal files) under the first free name
// "<name>.corrupt-<n>", so nothing the player had is destroyed.
void SqliteKeyValueStore::MoveAside() {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::path aside;
    for (int n = 1;; ++n) {
        aside = file;
        aside += ".corrupt-" + std::to_string(n);
        // If ".corrupt-1" is taken, the next pass tries ".corrupt-2". An error from the lookup
        // ends the search, since no later name would be known to be free.
        if (!fs::exists(aside, error) && !error) break;
        if (error) {
            log.Error("Key-value store " + file.string() +
                      " could not be set aside: " + error.message());
            return;
        }
    }
    // The database goes first: if it cannot be renamed, its journal files stay beside it, where
    // SQLite expects them.
    fs::rename(file, aside, error);
    if (error) {
        log.Error("Key-value store " + file.string() +
                  " could not be set aside: " + error.message());
        return;
    }
    for (const char* suffix : CompanionSuffixes) {
        fs::path companion = file;
        companion += suffix;
        if (!fs::exists(companion, error)) continue;
        fs::path companionAside = aside;
        // The suffix goes after the new name, as in "save.db.corrupt-1-wal", so SQLite still finds
        // the journal of "save.db.corrupt-1".
        companionAside += suffix;
        fs::rename(companion, companionAside, error);
        // A journal left under the old name would be taken for part of the new database, so one
        // that cannot be moved is deleted.
        if (error) fs::remove(companion, error);
    }
    log.Warning("Key-value store: the damaged file is kept as " + aside.string() + ".");
}

bool SqliteKeyValueStore::Run(sqlite3_stmt* statement, std::string_view what,
                              std::string_view key) const {
    const int code = sqlite3_step(statement);
    const bool done = code == SQLITE_DONE || code == SQLITE_ROW;
    // Reported before the reset, while the connection's message still describes this step.
    if (!done) ReportFailure(what, key, code);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return done;
}

void SqliteKeyValueStore::ReportFailure(std::string_view what, std::string_view key,
                                        int code) const {
    std::string line = "Key-value store " + std::string(what) + " failed";
    if (!key.empty()) line += " for key \"" + std::string(key) + "\"";
    // Without a database the code is not printed, so the SQLITE_CANTOPEN that callers pass in that
    // case never shows in the log.
    line += db != nullptr ? ": " + Describe(db, code) : ": no database";
    log.Error(line);
}

// Returns true only when a row was read. A failed read is logged and then looks like an absent
// key, so the getters fall back to their defaults. The key is the primary key, so one step is
// enough.
bool SqliteKeyValueStore::Lookup(std::string_view key, Found& found) const {
    if (db == nullptr) return false;
    if (const int code = BindBytes(selectStatement, 1, key, false); code != SQLITE_OK) {
        ReportFailure("read", key, code);
        sqlite3_clear_bindings(selectStatement);
        return false;
    }
    const int code = sqlite3_step(selectStatement);
    const bool hit = code == SQLITE_ROW;
    if (!hit && code != SQLITE_DONE) ReportFailure("read", key, code);
    if (hit) {
        found.kind = sqlite3_column_int(selectStatement, 0);
        if (found.kind == StringKind) {
            // The pointer is valid only until the statement is reset, hence the copy. SQLite
            // returns null for an empty blob, and text then stays empty.
            const void* bytes = sqlite3_column_blob(selectStatement, 1);
            const int size = sqlite3_column_bytes(selectStatement, 1);
            if (bytes != nullptr) found.text.assign(static_cast<const char*>(bytes), size);
        } else {
            found.number = sqlite3_column_int64(selectStatement, 1);
        }
    }
    // Without the reset, a select that found its row would keep its read transaction open.
    sqlite3_reset(selectStatement);
    sqlite3_clear_bindings(selectStatement);
    return hit;
}

bool SqliteKeyValueStore::HasKey(std::string_view key) const {
    Found found;
    // True for a value of any kind: after SetInt on a key, HasKey finds it while GetString still
    // returns its default.
    return Lookup(key, found);
}

std::string SqliteKeyValueStore::GetString(std::string_view key,
                                           std::string_view defaultValue) const {
    Found found;
    // A member of a local object is not moved implicitly on return, so the move avoids copying the
    // string.
    if (Lookup(key, found) && found.kind == StringKind) return std::move(found.text);
    return std::string(defaultValue);
}

float SqliteKeyValueStore::GetFloat(std::string_view key, float defaultValue) const {
    Found found;
    if (Lookup(key, found) && found.kind == FloatKind) {
        return FloatOfBits(static_cast<std::uint32_t>(found.number));
    }
    return defaultValue;
}

std::int32_t SqliteKeyValueStore::GetInt(std::string_view key, std::int32_t defaultValue) const {
    Found found;
    if (Lookup(key, found) && found.kind == IntKind) return static_cast<std::int32_t>(found.number);
    return defaultValue;
}

// For strings, text is stored and number ignored; for the other kinds it is the reverse. Each
// failure is logged and passed to FailTransaction, so that a transaction cannot commit with one of
// its writes absent.
void SqliteKeyValueStore::Write(std::string_view key, int kind, std::int64_t number,
                                std::string_view text) {
    // SQLite may have undone the transaction already: a write now would
    // commit on its own.
    if (TransactionFailed()) return;
    if (db == nullptr) {
        FailTransaction();
        return ReportFailure("write", key, SQLITE_CANTOPEN);
    }
    int code = BindBytes(upsertStatement, 1, key, false);
    if (code == SQLITE_OK) code = sqlite3_bind_int(upsertStatement, 2, kind);
    if (code == SQLITE_OK) {
        // Strings are bound as blobs and read back as blobs, so their bytes return unchanged
        // whatever their encoding.
        code = kind == StringKind ? BindBytes(upsertStatement, 3, text, true)
                                  : sqlite3_bind_int64(upsertStatement, 3, number);
    }
    if (code != SQLITE_OK) {
        FailTransaction();
        ReportFailure("write", key, code);
        sqlite3_clear_bindings(upsertStatement);
        return;
    }
    if (!Run(upsertStatement, "write", key)) return FailTransaction();
    ReachedTheFile();
}

// With ten sets in one transaction the callback runs once, from CommitAtomicWrite; the same ten
// sets outside a transaction run it ten times. Testing persistent first also guarantees a non-null
// db for the autocommit call.
void SqliteKeyValueStore::ReachedTheFile() const {
    // Inside a transaction nothing is on the file before its commit.
    if (!persistent || !options.afterDurableWrite || sqlite3_get_autocommit(db) == 0) return;
    options.afterDurableWrite();
}

void SqliteKeyValueStore::SetString(std::string_view key, std::string_view value) {
    Write(key, StringKind, 0, value);
}

// The float's bit pattern is stored as an integer: exact, NaN payloads
// included (SQLite would turn a NaN REAL into NULL).
void SqliteKeyValueStore::SetFloat(std::string_view key, float value) {
    // 1.0f has the bits 0x3F800000 and is stored as 1065353216. The bits are unsigned, so -0.0f
    // becomes 2147483648 rather than a negative number, and GetFloat narrows it back to the same
    // 32 bits.
    Write(key, FloatKind, static_cast<std::int64_t>(BitsOfFloat(value)), {});
}

void SqliteKeyValueStore::SetInt(std::string_view key, std::int32_t value) {
    Write(key, IntKind, value, {});
}

// Deleting an absent key succeeds: SQLite finishes the statement without changing a row.
void SqliteKeyValueStore::DeleteKey(std::string_view key) {
    if (TransactionFailed()) return;
    if (db == nullptr) {
        FailTransaction();
        return ReportFailure("delete", key, SQLITE_CANTOPEN);
    }
    if (const int code = BindBytes(deleteStatement, 1, key, false); code != SQLITE_OK) {
        FailTransaction();
        ReportFailure("delete", key, code);
        sqlite3_clear_bindings(deleteStatement);
        return;
    }
    if (!Run(deleteStatement, "delete", key)) return FailTransaction();
    ReachedTheFile();
}

// Removes the rows but keeps the table, so the prepared statements stay usable.
void SqliteKeyValueStore::DeleteAll() {
    if (TransactionFailed()) return;
    if (db == nullptr) {
        FailTransaction();
        return ReportFailure("delete", {}, SQLITE_CANTOPEN);
    }
    if (!Run(deleteAllStatement, "delete", {})) return FailTransaction();
    ReachedTheFile();
}

bool SqliteKeyValueStore::BeginAtomicWrite() {
    if (db == nullptr) {
        ReportFailure("transaction", {}, SQLITE_CANTOPEN);
        return false;
    }
    // If another connection holds the write lock, this fails once the busy timeout has passed,
    // before any write was attempted. SQLite does not nest BEGIN, so a second call inside an open
    // transaction also returns false.
    if (const int code = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        code != SQLITE_OK) {
        ReportFailure("transaction", {}, code);
        return false;
    }
    return true;
}

bool SqliteKeyValueStore::CommitAtomicWrite() {
    if (db == nullptr) return false;
    const int code = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    if (code == SQLITE_OK) {
        // The commit has switched autocommit back on, so the callback is no longer held back.
        ReachedTheFile();
        return true;
    }
    // Reported before the rollback, whose own statement would replace the connection's message.
    ReportFailure("commit", {}, code);
    // A commit that fails, for instance with SQLITE_BUSY, can leave the transaction open, and the
    // next BEGIN would then fail.
    RollbackAtomicWrite();
    return false;
}

void SqliteKeyValueStore::RollbackAtomicWrite() {
    log.Warning("Key-value store: a transaction was undone; none of its writes were kept.");
    // After some failures SQLite has undone the transaction by itself.
    if (db == nullptr || sqlite3_get_autocommit(db) != 0) return;
    // Runs only with a transaction still open, since SQLite answers ROLLBACK with an error when
    // there is none.
    if (const int code = sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr); code != SQLITE_OK)
        ReportFailure("rollback", {}, code);
}

}  // namespace paigow::engine
