/*
 * Checks that writes inside a transaction reach the store together or not at all. The typed test
 * runs a table of commit, rollback and nesting cases on both backends, each from the same starting
 * values, and compares the state after a reopen. The SQLite tests then make a transaction fail
 * from outside: by a refused write, by a lock held elsewhere and by a killed process. In the first
 * two the writes themselves report nothing to the caller, and the failure shows in what Commit
 * answers.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <functional>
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

using testsupport::ScratchDirectory;

template <typename Backend>
using KeyValueStoreTransactionTest = test::KeyValueStoreFixture<Backend>;
TYPED_TEST_SUITE(KeyValueStoreTransactionTest, test::Backends);

// The stake of a round as the table writes it: the balance, the record of
// the round, and a key that goes.
void WriteRound(KeyValueStore& store) {
    // Against the starting values set by the typed test, this overwrites two keys (MONEY 1000 to
    // 900, COUNT 7 to 8), adds ROUND and removes OLD, so each way of changing a key is covered.
    store.SetString("MONEY", "900");
    store.SetString("ROUND", "dealt");
    store.SetInt("COUNT", 8);
    store.DeleteKey("OLD");
}

void ExpectRoundKept(KeyValueStore& store) {
    EXPECT_EQ(store.GetString("MONEY"), "900");
    EXPECT_EQ(store.GetString("ROUND"), "dealt");
    EXPECT_EQ(store.GetInt("COUNT"), 8);
    EXPECT_FALSE(store.HasKey("OLD"));
}

// A rollback has to undo each sort of change: overwritten values return, the added key is gone and
// the deleted key is back.
void ExpectNothingOfTheRound(KeyValueStore& store) {
    EXPECT_EQ(store.GetString("MONEY"), "1000");
    EXPECT_FALSE(store.HasKey("ROUND"));
    EXPECT_EQ(store.GetInt("COUNT"), 7);
    EXPECT_EQ(store.GetString("OLD"), "kept");
}

TYPED_TEST(KeyValueStoreTransactionTest, WritesAreKeptTogetherOrNotAtAll) {
    // The field kept serves twice: it is the answer expected from run, and it selects which of the
    // two states must be found after the reopen.
    struct Case {
        const char* what;
        std::function<bool(KeyValueStore&)> run;  // answers the outermost commit
        bool kept;
    };
    const std::vector<Case> cases{
        {"committed",
         [](KeyValueStore& kv) {
             KeyValueTransaction transaction(kv);
             WriteRound(kv);
             // The transaction's own writes read back before the commit.
             EXPECT_EQ(kv.GetString("ROUND"), "dealt");
             return transaction.Commit();
         },
         true},
        {"left without a commit",
         [](KeyValueStore& kv) {
             {
                 // The braces end the transaction before the lambda returns. Destroying it without
                 // a commit is what rolls the writes back.
                 KeyValueTransaction transaction(kv);
                 WriteRound(kv);
             }
             return false;
         },
         false},
        {"an inner transaction joins the outer one",
         [](KeyValueStore& kv) {
             KeyValueTransaction outer(kv);
             kv.SetString("MONEY", "900");
             {
                 KeyValueTransaction inner(kv);
                 kv.SetString("ROUND", "dealt");
                 // The inner commit answers true although nothing is final yet; only the outer
                 // commit decides.
                 EXPECT_TRUE(inner.Commit());
             }
             kv.SetInt("COUNT", 8);
             kv.DeleteKey("OLD");
             return outer.Commit();
         },
         true},
        {"an inner rollback undoes the outer writes too",
         [](KeyValueStore& kv) {
             KeyValueTransaction outer(kv);
             kv.SetString("MONEY", "900");
             {
                 // This one is destroyed without a commit, which dooms the whole transaction: the
                 // outer Commit below must answer false, and MONEY goes back to 1000.
                 KeyValueTransaction inner(kv);
                 kv.SetString("ROUND", "dealt");
             }
             // Writes made after the inner rollback still belong to the doomed transaction. If
             // they went through as single writes, COUNT would be 8 and OLD gone.
             kv.SetInt("COUNT", 8);
             kv.DeleteKey("OLD");
             return outer.Commit();
         },
         false},
        {"an outer rollback undoes a committed inner one",
         [](KeyValueStore& kv) {
             {
                 KeyValueTransaction outer(kv);
                 // Declared after outer, so it is destroyed first; outer then ends without a
                 // commit and takes the inner writes with it.
                 KeyValueTransaction inner(kv);
                 WriteRound(kv);
                 EXPECT_TRUE(inner.Commit());
             }
             return false;
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the same values, which also removes the AFTER key of the case
        // before.
        this->store->DeleteAll();
        this->store->SetString("MONEY", "1000");
        this->store->SetInt("COUNT", 7);
        this->store->SetString("OLD", "kept");

        EXPECT_EQ(c.run(*this->store), c.kept);
        // A transaction left open here would swallow the next case's starting values.
        EXPECT_FALSE(this->store->InTransaction());
        this->Reopen();
        if (c.kept) {
            ExpectRoundKept(*this->store);
        } else {
            ExpectNothingOfTheRound(*this->store);
        }
        // Writes after the transaction are single writes again.
        this->store->SetString("AFTER", "yes");
        this->Reopen();
        EXPECT_EQ(this->store->GetString("AFTER"), "yes");
    }
    EXPECT_FALSE(this->store->CommitTransaction()) << "nothing to commit";
}

class SqliteTransactionTest : public ::testing::Test {
protected:
    std::unique_ptr<SqliteKeyValueStore> Open(SqliteKeyValueStore::Options options = {}) {
        return std::make_unique<SqliteKeyValueStore>(file, log, options);
    }

    // Runs SQL on a second connection to the same file, as another program would.
    void OtherConnection(const char* sql) {
        sqlite3* other = nullptr;
        // A failed ASSERT returns from this helper only; the calling test carries on.
        ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(other, sql, nullptr, nullptr, nullptr), SQLITE_OK)
            << sqlite3_errmsg(other);
        sqlite3_close(other);
    }

    ScratchDirectory directory;
    std::filesystem::path file = directory / "prefs.db";
    std::shared_ptr<CapturingLogSink> sink = std::make_shared<CapturingLogSink>();
    Log log{sink};
};

// The disk refuses the second of three writes (here a trigger on the file
// makes SQLite refuse it, as a full disk would): the first, already made,
// must go again, and the third is not written on its own.
TEST_F(SqliteTransactionTest, AWriteThatFailsInTheMiddleLeavesNoKeyWritten) {
    // This first store creates the file and the kv table, which must exist before a trigger can be
    // put on it.
    Open()->SetString("MONEY", "1000");
    OtherConnection(
        "CREATE TRIGGER refuse BEFORE INSERT ON kv WHEN NEW.key = 'ROUND' "
        "BEGIN SELECT RAISE(ABORT, 'disk refused'); END");

    // The trigger is stored in the database file, so it acts on this new connection too. It
    // refuses only inserts of ROUND; MONEY and COUNT would pass on their own.
    auto store = Open();
    KeyValueTransaction transaction(*store);
    store->SetString("MONEY", "900");
    store->SetString("ROUND", "dealt");
    store->SetInt("COUNT", 8);
    // The failed write is remembered until here, and COUNT, though written after it without
    // trouble, must not be kept.
    EXPECT_FALSE(transaction.Commit());
    EXPECT_TRUE(sink->Contains(LogLevel::Error, "ROUND"));
    // The same open store must already read the old balance again, not the 900 written before the
    // failure.
    EXPECT_EQ(store->GetString("MONEY"), "1000");

    store.reset();
    store = Open();
    EXPECT_EQ(store->GetString("MONEY"), "1000");
    EXPECT_FALSE(store->HasKey("ROUND"));
    EXPECT_FALSE(store->HasKey("COUNT"));
    store->SetString("MONEY", "800");
    EXPECT_EQ(Open()->GetString("MONEY"), "800");
}

// Another program holds the write lock: the transaction cannot start, so
// none of its writes may slip through one by one.
TEST_F(SqliteTransactionTest, ATransactionThatCannotStartWritesNothing) {
    auto store = Open({.busyTimeoutMilliseconds = 20});
    store->SetString("MONEY", "1000");
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    // The lock is taken before the transaction below begins, so its start fails once the 20 ms
    // have passed.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    KeyValueTransaction transaction(*store);
    store->SetString("MONEY", "900");
    store->SetString("ROUND", "dealt");
    // The constructor and the writes give no sign of the failure, so the caller learns of it only
    // from this answer.
    EXPECT_FALSE(transaction.Commit());
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    EXPECT_EQ(Open()->GetString("MONEY"), "1000");
    EXPECT_FALSE(Open()->HasKey("ROUND"));
}

// The child writes inside a transaction and is killed before it commits:
// none of those writes may be found, and the store opens clean.
TEST(SqliteTransactionKillTest, AKillBeforeTheCommitLeavesNoKeyWritten) {
    ScratchDirectory directory;
    const std::filesystem::path file = directory / "prefs.db";
    {
        Log quiet(std::make_shared<CapturingLogSink>());
        // The store is closed within this statement, so the balance is committed and no SQLite
        // connection is carried across the fork, which SQLite does not allow.
        SqliteKeyValueStore(file, quiet).SetString("MONEY", "1000");
    }
    int reports[2];
    ASSERT_EQ(pipe(reports), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(reports[0]);
        Log quiet(std::make_shared<CapturingLogSink>());
        SqliteKeyValueStore store(file, quiet);
        // Begun directly, with no KeyValueTransaction and no commit to follow, so the transaction
        // is still open when the kill comes.
        store.BeginTransaction();
        store.SetString("MONEY", "900");
        for (int i = 0; i < 500; ++i) store.SetInt("KEY_" + std::to_string(i), i);
        const char done = 1;
        // Sent only after all 501 writes have returned, so the parent kills at a point where
        // everything is written and nothing committed.
        if (write(reports[1], &done, 1) != 1) _exit(2);
        for (;;) pause();
    }
    // With the parent's write end closed, a child that dies early makes the read below return 0
    // and the test fails instead of hanging.
    close(reports[1]);
    char done = 0;
    ASSERT_EQ(read(reports[0], &done, 1), 1);
    kill(child, SIGKILL);
    close(reports[0]);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));

    auto sink = std::make_shared<CapturingLogSink>();
    Log log(sink);
    SqliteKeyValueStore store(file, log);
    EXPECT_TRUE(store.IsPersistent());
    EXPECT_EQ(store.GetString("MONEY"), "1000");
    EXPECT_FALSE(store.HasKey("KEY_0"));
    EXPECT_FALSE(store.HasKey("KEY_499"));
    // What an unfinished transaction left on disk is no damage, so opening the store must log
    // nothing.
    EXPECT_TRUE(sink->Lines().empty());
}

}  // namespace
}  // namespace paigow::engine
