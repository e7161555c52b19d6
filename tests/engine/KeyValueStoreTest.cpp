/*
 * Checks the key-value store's contract, first on both backends and then on what only the SQLite
 * store has to do with its file. The typed tests run once for each type in test::Backends: they
 * write through the fixture's store, call Reopen and read back. The SQLite tests open stores on
 * one shared path, and look at the log sink as well as the values, so a test clears the sink
 * before it expects silence from a later step. The last test uses a second process, because only a
 * real kill shows what had reached the file.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/KeyValueStore.h"
#include "engine/KeyValueStoreBackends.h"
#include "engine/KeyValueTransaction.h"
#include "engine/Log.h"
#include "engine/MemoryKeyValueStore.h"
#include "engine/ScratchDirectory.h"
#include "engine/SqliteKeyValueStore.h"

namespace paigow::engine {
namespace {

using testsupport::ReadBytes;
using testsupport::ScratchDirectory;
using testsupport::WriteBytes;
using namespace std::string_literals;

template <typename Backend>
using KeyValueStoreTest = test::KeyValueStoreFixture<Backend>;
TYPED_TEST_SUITE(KeyValueStoreTest, test::Backends);

TYPED_TEST(KeyValueStoreTest, EveryKindKeepsItsExactValueAcrossReopen) {
    // The s suffix keeps the bytes after a NUL: "before\0after"s is 12 characters long, while the
    // same literal without it would be cut to the 6 of "before".
    const std::vector<std::pair<std::string, std::string>> strings = {
        {"EMPTY", ""},
        {"MONEY", "12345678901234.5"},
        {"WITH_NUL", "before\0after"s},
        {"NOT_UTF8", "\xff\xfe\x80 raw"s},
        {"UNICODE", "K\xe2\x99\xa0 \xf0\x9f\x82\xa1"},
        {"LARGE", std::string(200'000, 'x')},
        // Keys may hold any bytes too; one that differs only after a NUL is
        // another key.
        {"K\0one"s, "first"},
        {"K\0two"s, "second"},
        {"", "empty key"},
    };
    // Values that a store going through decimal text or ordinary comparison could change: the sign
    // of zero, the smallest denormal, an infinity and the low bits of a NaN.
    const std::vector<std::pair<std::string, float>> floats = {
        {"ZERO", 0.0f},
        {"NEGATIVE_ZERO", -0.0f},
        {"GAME_SPEED", 0.6f},
        {"SMALLEST", std::numeric_limits<float>::denorm_min()},
        {"LARGEST", std::numeric_limits<float>::max()},
        {"INFINITE", -std::numeric_limits<float>::infinity()},
        {"NAN_WITH_PAYLOAD", std::bit_cast<float>(0x7fc01234u)},
    };
    const std::vector<std::pair<std::string, std::int32_t>> ints = {
        {"MIN", std::numeric_limits<std::int32_t>::min()},
        {"MAX", std::numeric_limits<std::int32_t>::max()},
        {"MINUS_ONE", -1},
        {"INT_ZERO", 0},
    };
    for (const auto& [key, value] : strings) this->store->SetString(key, value);
    for (const auto& [key, value] : floats) this->store->SetFloat(key, value);
    for (const auto& [key, value] : ints) this->store->SetInt(key, value);

    this->Reopen();

    for (const auto& [key, value] : strings) {
        EXPECT_TRUE(this->store->HasKey(key)) << key;
        // The default differs from every stored string, so a lost key cannot pass for a kept one.
        // For EMPTY this matters most: with an empty default, a missing key would look the same.
        EXPECT_EQ(this->store->GetString(key, "default"), value) << key;
    }
    for (const auto& [key, value] : floats) {
        // Floats are compared by their bits, since == takes -0.0f and 0.0f as equal and a NaN as
        // unequal even to itself.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(this->store->GetFloat(key, 1.0f)),
                  std::bit_cast<std::uint32_t>(value))
            << key;
    }
    for (const auto& [key, value] : ints) EXPECT_EQ(this->store->GetInt(key, 7), value) << key;
    // Only "K\0one" and "K\0two" were set. If a key were cut at its NUL, both would be stored as
    // "K" and this would find it.
    EXPECT_FALSE(this->store->HasKey("K")) << "a key's prefix is not a key";
    EXPECT_FALSE(this->sink->Contains(LogLevel::Error, ""));
}

TYPED_TEST(KeyValueStoreTest, MissingKeysAndOtherKindsGiveTheDefault) {
    KeyValueStore& kv = *this->store;
    EXPECT_FALSE(kv.HasKey("MONEY"));
    // Without a default argument the getters answer the empty string, 0.0f and 0.
    EXPECT_EQ(kv.GetString("MONEY"), "");
    EXPECT_EQ(kv.GetFloat("MONEY"), 0.0f);
    EXPECT_EQ(kv.GetInt("MONEY"), 0);
    EXPECT_EQ(kv.GetString("MONEY", "100"), "100");

    // From here each read asks for another kind than the stored one. Nothing is converted: the
    // integer 12 does not read as "12" or 12.0f, and the text "15" does not read as 15, so the
    // caller's default comes back.
    kv.SetInt("PLAYED_HANDS", 12);
    EXPECT_EQ(kv.GetString("PLAYED_HANDS", "none"), "none");
    EXPECT_EQ(kv.GetFloat("PLAYED_HANDS", 2.5f), 2.5f);
    kv.SetFloat("GAME_SPEED", 0.3f);
    EXPECT_EQ(kv.GetInt("GAME_SPEED", -4), -4);
    kv.SetString("MONEY", "15");
    EXPECT_EQ(kv.GetInt("MONEY", 3), 3);
}

TYPED_TEST(KeyValueStoreTest, SettingAnotherKindReplacesTheValue) {
    this->store->SetInt("SELECTED_TABLE", 1);
    this->store->SetString("SELECTED_TABLE", "FaceUp");
    this->Reopen();
    EXPECT_EQ(this->store->GetString("SELECTED_TABLE"), "FaceUp");
    // A key holds one value of one kind. Had the text been stored beside the integer instead of in
    // its place, this would still answer 1.
    EXPECT_EQ(this->store->GetInt("SELECTED_TABLE", -1), -1);

    this->store->SetFloat("SELECTED_TABLE", 1.5f);
    this->Reopen();
    EXPECT_EQ(this->store->GetFloat("SELECTED_TABLE"), 1.5f);
    EXPECT_EQ(this->store->GetString("SELECTED_TABLE", "gone"), "gone");
}

TYPED_TEST(KeyValueStoreTest, DeletingRemovesOneKeyOrAll) {
    this->store->SetString("MONEY", "500");
    this->store->SetInt("CardBack", 2);
    this->store->SetFloat("SOUND_VOLUME", 0.5f);

    this->store->DeleteKey("MONEY");
    // Deleting a key that was never set does nothing, and the other keys stay.
    this->store->DeleteKey("NEVER_SET");
    this->Reopen();
    EXPECT_FALSE(this->store->HasKey("MONEY"));
    EXPECT_EQ(this->store->GetInt("CardBack"), 2);

    this->store->DeleteAll();
    this->Reopen();
    EXPECT_FALSE(this->store->HasKey("CardBack"));
    EXPECT_FALSE(this->store->HasKey("SOUND_VOLUME"));
    // The store must go on taking writes after DeleteAll, without being opened again.
    this->store->SetInt("CardBack", 3);
    EXPECT_EQ(this->store->GetInt("CardBack"), 3);
}

class SqliteKeyValueStoreTest : public ::testing::Test {
protected:
    // Each call makes a new store on whatever path file holds at that moment, so a test may change
    // file first. In a statement such as Open()->SetString(...) the store is closed again when the
    // statement ends.
    std::unique_ptr<SqliteKeyValueStore> Open(SqliteKeyValueStore::Options options = {}) {
        return std::make_unique<SqliteKeyValueStore>(file, log, options);
    }

    // The order of these members matters: file is built from directory and log from sink, and
    // members are initialised in the order they are declared.
    ScratchDirectory directory;
    std::filesystem::path file = directory / "prefs.db";
    std::shared_ptr<CapturingLogSink> sink = std::make_shared<CapturingLogSink>();
    Log log{sink};
};

TEST_F(SqliteKeyValueStoreTest, MissingFileAndFolderAreCreated) {
    file = directory / "save" / "device" / "prefs.db";
    // The store is gone at the end of this line, so the 250 read below can only come from the
    // file.
    Open()->SetString("MONEY", "250");
    EXPECT_TRUE(std::filesystem::is_regular_file(file));
    auto store = Open();
    EXPECT_TRUE(store->IsPersistent());
    EXPECT_EQ(store->GetString("MONEY"), "250");
    EXPECT_TRUE(sink->Lines().empty());
}

// A store file written with one damaged page in the middle.
std::string DamagedStoreBytes(const std::filesystem::path& scratch, Log& log) {
    {
        // The scope closes the store before the bytes are read; until then SQLite may hold pages
        // in its write-ahead log that are not yet in the main file.
        SqliteKeyValueStore store(scratch, log);
        // 400 values of 100 bytes take at least 40,000 bytes, so the file reaches well past the
        // range overwritten below.
        for (int i = 0; i < 400; ++i)
            store.SetString("KEY_" + std::to_string(i), std::string(100, 'v'));
    }
    std::string bytes = ReadBytes(scratch);
    // Overwrites bytes 12288 to 16383. The header at the start stays whole, so the file still
    // looks like a database and the damage lies deeper in.
    for (std::size_t i = 4096 * 3; i < 4096 * 4 && i < bytes.size(); ++i) bytes[i] = '\x5a';
    return bytes;
}

// A SQLite database whose kv table has another shape.
std::string ForeignDatabaseBytes(const std::filesystem::path& scratch) {
    sqlite3* db = nullptr;
    sqlite3_open(scratch.c_str(), &db);
    // The file is a sound database and only the columns of kv differ, so the store has to notice
    // the table's shape, not broken bytes.
    sqlite3_exec(db, "CREATE TABLE kv (name TEXT, data BLOB)", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return ReadBytes(scratch);
}

TEST_F(SqliteKeyValueStoreTest, DamagedFileIsSetAsideAndAFreshStoreStarts) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"text", "MONEY=1000\nthis is not a database\n"},
        {"damaged page", DamagedStoreBytes(directory / "scratch1.db", log)},
        {"another program's table", ForeignDatabaseBytes(directory / "scratch2.db")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture's log also served to build the cases, and the case before this one logged
        // its damage. Clearing makes the check for "damaged" speak for this case alone.
        sink->Clear();
        std::error_code ignored;
        // The case before left both set-aside files and a working store behind. If .corrupt-2
        // stayed, the next damaged file could not take that name.
        for (const char* aside : {".corrupt-1", ".corrupt-2"}) {
            std::filesystem::remove(file.string() + aside, ignored);
        }
        std::filesystem::remove(file, ignored);
        // An earlier set-aside file keeps its name; the new one takes the next.
        WriteBytes(file.string() + ".corrupt-1", "older");
        WriteBytes(file, c.bytes);

        {
            auto store = Open();
            EXPECT_TRUE(store->IsPersistent());
            EXPECT_TRUE(sink->Contains(LogLevel::Error, "damaged"));
            EXPECT_FALSE(store->HasKey("KEY_1"));
            store->SetString("MONEY", "75");
        }
        EXPECT_EQ(ReadBytes(file.string() + ".corrupt-1"), "older");
        // The file set aside must match the damaged one byte for byte, so trying to open it may
        // not have changed it.
        EXPECT_EQ(ReadBytes(file.string() + ".corrupt-2"), c.bytes);

        sink->Clear();
        // The replacement must be a sound store itself: a second open finds the value and has
        // nothing to log.
        EXPECT_EQ(Open()->GetString("MONEY"), "75");
        EXPECT_TRUE(sink->Lines().empty());
    }
}

TEST_F(SqliteKeyValueStoreTest, UnreachableFileIsLeftAloneAndThisRunKeepsValuesInMemory) {
    std::filesystem::create_directory(file);  // something that is no file stands in the way
    auto store = Open();
    EXPECT_FALSE(store->IsPersistent());
    EXPECT_TRUE(sink->Contains(LogLevel::Error, "cannot be used"));
    store->SetInt("PLAYED_HANDS", 4);
    EXPECT_EQ(store->GetInt("PLAYED_HANDS"), 4);
    // Unlike a damaged file, whatever blocks the path is neither renamed nor replaced.
    EXPECT_TRUE(std::filesystem::is_directory(file));
    EXPECT_FALSE(std::filesystem::exists(file.string() + ".corrupt-1"));
}

TEST_F(SqliteKeyValueStoreTest, FailedWriteIsLoggedAndTheNextWriteWorks) {
    // With a short timeout the store gives up on the lock after about 20 ms, so the blocked write
    // below fails quickly.
    auto store = Open({.busyTimeoutMilliseconds = 20});
    store->SetString("MONEY", "100");

    // Another connection holds the write lock, so the set cannot commit.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once; a plain BEGIN would take no lock until its
    // first statement.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_NO_THROW(store->SetString("MONEY", "999"));
    EXPECT_TRUE(sink->Contains(LogLevel::Error, "MONEY"));
    // Reading still works while the other connection holds the lock, and it gives the last
    // committed value, not the 999 that failed.
    EXPECT_EQ(store->GetString("MONEY"), "100");
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    sink->Clear();
    store->SetString("MONEY", "200");
    // Read through a second store, so the value must have reached the file.
    EXPECT_EQ(Open()->GetString("MONEY"), "200");
    EXPECT_TRUE(sink->Lines().empty());
}

// Where the file system is kept only when asked (the browser's), the store
// asks after each write that reached the file, never for one still inside a
// transaction or one that failed; without a write-ahead log it still keeps
// every value.
TEST_F(SqliteKeyValueStoreTest, AsksToKeepTheFileAfterEveryWriteThatReachedIt) {
    // Declared before the store, so the counter outlives the callback that refers to it.
    int asked = 0;
    auto store =
        Open({.busyTimeoutMilliseconds = 20, .writeAheadLog = false, .afterDurableWrite = [&asked] {
                  ++asked;
              }});
    ASSERT_TRUE(store->IsPersistent());
    store->SetString("MONEY", "100");
    store->DeleteKey("GONE");
    // The set and the delete count one each, even though GONE was never there.
    EXPECT_EQ(asked, 2);

    {
        KeyValueTransaction transaction(*store);
        store->SetString("MONEY", "300");
        store->SetInt("BET", 5);
        EXPECT_EQ(asked, 2);
        EXPECT_TRUE(transaction.Commit());
    }
    // Two writes in one transaction ask once, at the commit: the count goes from 2 to 3.
    EXPECT_EQ(asked, 3);

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    store->SetString("MONEY", "999");
    EXPECT_EQ(asked, 3);
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    store.reset();
    EXPECT_FALSE(std::filesystem::exists(file.string() + "-wal"));
    auto reopened = Open({.writeAheadLog = false});
    // 300 is the last value that was committed; the 999 refused under the lock must not turn up.
    EXPECT_EQ(reopened->GetString("MONEY"), "300");
    EXPECT_EQ(reopened->GetInt("BET"), 5);
}

std::string KillTestKey(std::uint32_t i) {
    return "KEY_" + std::to_string(i);
}

// The child sets keys one after another and reports each set that returned;
// the parent kills it part-way. Every reported set must be there afterwards,
// and nothing beyond the one set that may have been in flight.
TEST(SqliteKeyValueStoreKillTest, EverySetThatReturnedSurvivesAKill) {
    // Far more keys than killAfter, so the child is normally still writing when the kill arrives.
    constexpr std::uint32_t keysToWrite = 20'000;
    constexpr std::uint32_t killAfter = 1'500;
    ScratchDirectory directory;
    const std::filesystem::path file = directory / "prefs.db";
    int reports[2];
    ASSERT_EQ(pipe(reports), 0);

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(reports[0]);
        Log quiet(std::make_shared<CapturingLogSink>());
        SqliteKeyValueStore store(file, quiet);
        for (std::uint32_t i = 0; i < keysToWrite; ++i) {
            store.SetInt(KillTestKey(i), static_cast<std::int32_t>(i));
            // Reports a count, not an index: after KEY_0 is set the child sends 1, so a report of
            // n covers KEY_0 to KEY_(n-1).
            const std::uint32_t done = i + 1;
            // _exit ends the child at once, without running the test framework's exit code it
            // inherited from the parent.
            if (write(reports[1], &done, sizeof done) != sizeof done) _exit(2);
        }
        for (;;) pause();  // a fast disk may finish early: wait for the kill all the same
    }
    // The parent must give up its own write end, or read would never see the end of the pipe and
    // the loop below would hang after the child's death.
    close(reports[1]);

    std::uint32_t reported = 0;
    std::uint32_t next = 0;
    bool killed = false;
    while (read(reports[0], &next, sizeof next) == sizeof next) {
        reported = next;
        if (!killed && reported >= killAfter) {
            kill(child, SIGKILL);
            killed = true;  // keep reading: reports already in the pipe count too
        }
    }
    close(reports[0]);
    int status = 0;
    waitpid(child, &status, 0);
    // A child that stopped through _exit(2) ended normally and not by a signal, so it is caught
    // here.
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child failed on its own";
    ASSERT_GE(reported, killAfter);

    auto sink = std::make_shared<CapturingLogSink>();
    Log log(sink);
    SqliteKeyValueStore store(file, log);
    EXPECT_TRUE(store.IsPersistent());
    EXPECT_TRUE(sink->Lines().empty());
    for (std::uint32_t i = 0; i < reported; ++i) {
        ASSERT_EQ(store.GetInt(KillTestKey(i), -1), static_cast<std::int32_t>(i)) << i;
    }
    // With 1500 reported, KEY_0 to KEY_1499 must be there, and KEY_1500 may be, if the kill fell
    // between its set and its report. KEY_1501 cannot be, since the child starts it only after
    // reporting 1501.
    EXPECT_FALSE(store.HasKey(KillTestKey(reported + 1)));
}

}  // namespace
}  // namespace paigow::engine
