/*
 * Tests the outbox kept in a Storage and the OutboxSender that works through it, on SQLite and on
 * PostgreSQL alike. A message is queued with the time from which it is due, and a round of the
 * sender at a given time counts it as sent, retried or given up. The time is always passed in as
 * an argument, so a week of retries runs without waiting. A scripted revoker plays the provider
 * and keeps a list of whom it was asked for. The last two tests build an outbox table in an older
 * layout and check that opening it keeps the message.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "cloud/PostgresCluster.h"
#include "cloud/core/OutboxSender.h"
#include "cloud/storage/PostgresStorage.h"
#include "cloud/storage/SqliteStorage.h"
#include "engine/ScratchDirectory.h"

namespace paigow::cloud::test {
namespace {

using std::chrono::seconds;

// 2026-03-01T12:00:00Z.
const Instant Start{std::chrono::milliseconds(1'772'366'400'000)};

// One database, opened as often as asked: every opening is another
// process's storage on it.
struct Backend {
    std::string name;
    // Works in two steps: make settles on one database, and the function it returns opens that
    // database anew on each call. Storages from the same returned function therefore see each
    // other's messages.
    std::function<std::function<std::unique_ptr<Storage>()>(const std::filesystem::path&)> make;
};

// GoogleTest finds this by its name and uses it to print the parameter, instead of dumping the
// bytes of the struct.
void PrintTo(const Backend& backend, std::ostream* out) {
    *out << backend.name;
}

// Turns a null storage into an exception that carries the reason. The error has to be a reference:
// callers pass Open's result and the error in one call, and a copy of the string could be made
// before Open had filled it in.
std::unique_ptr<Storage> Opened(std::unique_ptr<Storage> storage, const std::string& error) {
    if (!storage) throw std::runtime_error("the storage does not open: " + error);
    return storage;
}

// The folder is captured by value, because the opener lives on after the path passed to make may
// be gone.
const Backend Sqlite{"Sqlite", [](const std::filesystem::path& folder) {
                         return std::function<std::unique_ptr<Storage>()>([folder] {
                             std::string error;
                             return Opened(SqliteStorage::Open(folder / "cloud.sqlite", error),
                                           error);
                         });
                     }};

// The cluster is reached only when make runs, so defining this constant starts nothing. The
// database is created here, outside the inner function; creating it inside would give each opening
// a database of its own.
const Backend Postgres{"Postgres", [](const std::filesystem::path&) {
                           PostgresCluster& cluster = PostgresCluster::Shared();
                           const std::string url = cluster.Url(cluster.CreateDatabase());
                           return std::function<std::unique_ptr<Storage>()>([url] {
                               std::string error;
                               return Opened(PostgresStorage::Open(url, error), error);
                           });
                       }};

// The provider's side, as the sender sees it: fails the first failures
// calls, then takes every one, and remembers whom it was asked for.
class ScriptedRevoker : public GrantRevoker {
public:
    explicit ScriptedRevoker(int failFirst = 0) : failures(failFirst) {}

    // Notes the subject before deciding the outcome, so failed calls count as asked too. The lock
    // is needed because one test shares a revoker between three sender threads.
    bool Revoke(std::string_view subject, Instant, std::string& failure) override {
        const std::lock_guard lock(mutex);
        asked.emplace_back(subject);
        if (failures > 0) {
            --failures;
            failure = "the provider answered 503";
            return false;
        }
        return true;
    }

    // Returns a copy made under the lock, so that the caller can read it while senders are still
    // running.
    std::vector<std::string> Asked() {
        const std::lock_guard lock(mutex);
        return asked;
    }

private:
    std::mutex mutex;
    int failures;
    std::vector<std::string> asked;
};

// The player is the same in all these messages and the subject tells them apart. The given time is
// both when the message first comes due and what is read back as createdAt.
OutboxMessage AppleRevoke(const std::string& subject, Instant at) {
    return OutboxMessage{"apple_revoke",
                         nlohmann::json{{"playerId", "0123456789abcdef"},
                                        {"appleSubject", subject},
                                        {"clientSecretTitleKey", "AppleJWT"}}
                             .dump(),
                         at};
}

class Outbox : public ::testing::TestWithParam<Backend> {
protected:
    // A failure raised here makes GoogleTest skip the test body, which would otherwise use a null
    // storage.
    void SetUp() override {
        try {
            open = GetParam().make(scratch.Path());
            storage = open();
        } catch (const std::exception& failure) {
            FAIL() << failure.what();
        }
    }

    void Enqueue(const OutboxMessage& message) {
        storage->Transact([&](StorageTransaction& store) { store.Enqueue(message); });
    }

    // Only looks and claims nothing, so asking twice gives the same messages. At most 50 come
    // back, which is more than the tests calling this have queued.
    std::vector<OutboxMessage> Due(Instant now) {
        std::vector<OutboxMessage> due;
        storage->Transact(
            [&](StorageTransaction& store) { due = store.DueOutboxMessages(now, 50); });
        return due;
    }

    // A successful claim puts the message off until retryAt, when it comes due again unless it has
    // been settled by then.
    bool Claim(std::int64_t id, Instant now, Instant retryAt) {
        bool claimed = false;
        storage->Transact([&](StorageTransaction& store) {
            claimed = store.ClaimOutboxMessage(id, now, retryAt);
        });
        return claimed;
    }

    // The revoker may be null, which stands for a service that has no means to revoke yet.
    OutboxSender Sender(GrantRevoker* revoker) {
        return OutboxSender(*storage, revoker, log, OutboxSender::Policy{});
    }

    // Declared first and so destroyed last: the storage closes its database file before the folder
    // goes.
    testsupport::ScratchDirectory scratch;
    std::function<std::unique_ptr<Storage>()> open;
    std::unique_ptr<Storage> storage;
    ServiceLog log;
};

TEST_P(Outbox, AMessageIsDueFromItsTimeAndClaimedByOneSenderOnly) {
    // The later message is queued first, so that the order checked below can only come from the
    // times.
    Enqueue(AppleRevoke("later", Start + seconds(30)));
    Enqueue(AppleRevoke("now", Start));
    EXPECT_TRUE(Due(Start - std::chrono::milliseconds(1)).empty());

    const std::vector<OutboxMessage> due = Due(Start);
    ASSERT_EQ(due.size(), 1U);
    EXPECT_EQ(due[0].kind, "apple_revoke");
    EXPECT_EQ(nlohmann::json::parse(due[0].payload)["appleSubject"], "now");
    EXPECT_EQ(due[0].attempts, 0);
    EXPECT_EQ(due[0].createdAt, Start);
    // Both come due in the order of their times.
    const std::vector<OutboxMessage> later = Due(Start + seconds(30));
    ASSERT_EQ(later.size(), 2U);
    EXPECT_EQ(later[0].id, due[0].id);

    // Another process on the same database finds it claimed.
    const std::unique_ptr<Storage> other = open();
    EXPECT_TRUE(Claim(due[0].id, Start, Start + seconds(300)));
    // Starts as true, so the check fails if the transaction does not set it.
    bool again = true;
    other->Transact([&](StorageTransaction& store) {
        again = store.ClaimOutboxMessage(due[0].id, Start, Start + seconds(300));
    });
    EXPECT_FALSE(again);
    // A claim that is never settled makes the message due again.
    EXPECT_TRUE(Due(Start + seconds(299)).size() == 1U);
    // At 299 seconds only the message due at 30 is listed. At 300 the claimed one joins it, second
    // by time, and its claim has been counted as an attempt.
    const std::vector<OutboxMessage> back = Due(Start + seconds(300));
    ASSERT_EQ(back.size(), 2U);
    EXPECT_EQ(back[1].attempts, 1);

    struct Settle {
        const char* what;
        std::function<void(StorageTransaction&, std::int64_t)> run;
        bool dueLater;
    };
    const std::vector<Settle> settles = {
        {"rescheduled",
         [](StorageTransaction& s, std::int64_t id) {
             s.RescheduleOutboxMessage(id, Start + seconds(1000));
         },
         true},
        {"completed",
         [](StorageTransaction& s, std::int64_t id) { s.CompleteOutboxMessage(id, Start); }, false},
        {"given up",
         [](StorageTransaction& s, std::int64_t id) { s.GiveUpOutboxMessage(id, Start); }, false},
    };
    for (const Settle& settle : settles) {
        SCOPED_TRACE(settle.what);
        Enqueue(AppleRevoke(settle.what, Start));
        // Enqueue gives back no id, so the message is looked up as the last one due at Start. The
        // list can hold two: the rescheduled message from the first pass is claimed below with
        // Start as its retry time and so is due at Start again.
        const std::int64_t id = Due(Start).back().id;
        storage->Transact([&](StorageTransaction& store) { settle.run(store, id); });
        bool found = false;
        // A year lies beyond all the retry times used here, so a message missing from this list is
        // finished and not just waiting.
        for (const OutboxMessage& m : Due(Start + std::chrono::hours(24 * 365)))
            found |= m.id == id;
        EXPECT_EQ(found, settle.dueLater);
        // A settled message cannot be claimed or rescheduled back to life.
        storage->Transact(
            [&](StorageTransaction& store) { store.RescheduleOutboxMessage(id, Start); });
        // A live message can be claimed at this late time. For a finished one the reschedule just
        // before must have had no effect, or this claim would succeed.
        EXPECT_EQ(Claim(id, Start + std::chrono::hours(24 * 365), Start), settle.dueLater);
    }
}

TEST_P(Outbox, AFailedRevocationIsRetriedWithAGrowingDelayAndSentOnce) {
    ScriptedRevoker revoker(8);
    OutboxSender sender = Sender(&revoker);
    Enqueue(AppleRevoke("subject-1", Start));
    // The waits after each failure: 1, 2, 4 ... minutes, then an hour at most.
    const std::vector<int> waits = {60, 120, 240, 480, 960, 1920, 3600, 3600};
    Instant now = Start;
    for (std::size_t failure = 0; failure < waits.size(); ++failure) {
        SCOPED_TRACE("failure " + std::to_string(failure + 1));
        EXPECT_EQ(sender.SendDue(now).retried, 1);
        EXPECT_EQ(revoker.Asked().size(), failure + 1);
        // A round one millisecond early must do nothing, so the wait is not shorter than listed.
        // The next pass runs exactly at its end and must retry, so it is not longer either.
        EXPECT_EQ(
            sender.SendDue(now + seconds(waits[failure]) - std::chrono::milliseconds(1)).retried,
            0);
        EXPECT_EQ(revoker.Asked().size(), failure + 1);
        now += seconds(waits[failure]);
    }
    const OutboxSender::Round done = sender.SendDue(now);
    EXPECT_EQ(done.sent, 1);
    EXPECT_EQ(revoker.Asked().size(), waits.size() + 1);
    // Done: never asked again, however long the service runs.
    for (const auto later : {seconds(0), seconds(3600), seconds(3600 * 24 * 30)}) {
        EXPECT_EQ(sender.SendDue(now + later).sent, 0);
    }
    // Eight failures and one success make nine calls, all for the same subject.
    EXPECT_EQ(revoker.Asked(), std::vector<std::string>(waits.size() + 1, "subject-1"));
}

TEST_P(Outbox, AMessageThatKeepsFailingIsGivenUpInTheLogAfterAWeek) {
    // Far more failures than a week of attempts can use up, so the provider never recovers during
    // the test.
    ScriptedRevoker revoker(1'000'000);
    OutboxSender sender = Sender(&revoker);
    Enqueue(AppleRevoke("subject-2", Start));
    const Instant giveUp = Start + OutboxSender::Policy{}.giveUpAfter;
    Instant now = Start;
    int retried = 0;
    // No wait is longer than an hour, so the message is due again at each hourly step. Over a week
    // this makes 168 rounds, above the 144 asked for below.
    while (now < giveUp) {
        retried += sender.SendDue(now).retried;
        now += seconds(3600);
    }
    // 1 + 2 + 4 + ... + 32 minutes, then hourly: the attempts of a week.
    EXPECT_GT(retried, 24 * 6);
    ::testing::internal::CaptureStderr();
    const OutboxSender::Round last = sender.SendDue(giveUp);
    const std::string logged = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(last.givenUp, 1);
    // Nothing tries the message again after this, so the log line has to name the player and the
    // last failure for somebody to act on.
    EXPECT_NE(logged.find("gave up outbox message"), std::string::npos) << logged;
    EXPECT_NE(logged.find("player 0123456789abcdef"), std::string::npos) << logged;
    EXPECT_NE(logged.find("the provider answered 503"), std::string::npos) << logged;
    const std::size_t asked = revoker.Asked().size();
    EXPECT_EQ(sender.SendDue(giveUp + std::chrono::hours(24 * 30)).retried, 0);
    EXPECT_EQ(revoker.Asked().size(), asked);
}

TEST_P(Outbox, AMessageNoSenderCanSendIsGivenUpAtOnceAndOneWithoutARevokerWaits) {
    struct Case {
        const char* what;
        OutboxMessage message;
        bool withRevoker;
        int givenUp;
        int retried;
    };
    // The first three can never succeed, however often they are tried, so they are given up in the
    // first round. The last message is sound and only the revoker is absent, so it is kept for a
    // later try.
    const std::vector<Case> cases = {
        {"an unknown kind", OutboxMessage{"fax", "{}", Start}, true, 1, 0},
        {"no Apple player", OutboxMessage{"apple_revoke", R"({"playerId":"p"})", Start}, true, 1,
         0},
        {"a payload that is no JSON", OutboxMessage{"apple_revoke", "{", Start}, true, 1, 0},
        {"no client secret set", AppleRevoke("subject-3", Start), false, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Empties the queue between cases, or a message left waiting by one case would be counted
        // in the next. Looking a year ahead also catches those whose retry time is still to come.
        storage->Transact([](StorageTransaction& store) {
            for (const OutboxMessage& m :
                 store.DueOutboxMessages(Start + std::chrono::hours(24 * 365), 50)) {
                store.CompleteOutboxMessage(m.id, Start);
            }
        });
        Enqueue(c.message);
        ScriptedRevoker revoker;
        OutboxSender sender = Sender(c.withRevoker ? &revoker : nullptr);
        ::testing::internal::CaptureStderr();
        const OutboxSender::Round round = sender.SendDue(Start);
        const std::string logged = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(round.givenUp, c.givenUp);
        EXPECT_EQ(round.retried, c.retried);
        EXPECT_TRUE(revoker.Asked().empty());
        EXPECT_FALSE(logged.empty());
        // One minute is the first retry delay, so a retried message is due again by now, while one
        // that was given up is not.
        EXPECT_EQ(Due(Start + seconds(60)).size(), static_cast<std::size_t>(c.retried));
    }
}

TEST_P(Outbox, SendersOnOneDatabaseRevokeEachMessageOnce) {
    constexpr int Messages = 40;
    for (int i = 0; i < Messages; ++i) Enqueue(AppleRevoke("subject-" + std::to_string(i), Start));
    // Shared by all the senders, so that it notices a message sent twice by two different ones.
    ScriptedRevoker revoker;
    std::vector<std::unique_ptr<Storage>> storages;
    for (int i = 0; i < 3; ++i) storages.push_back(open());
    std::atomic<int> sent{0};
    std::vector<std::thread> senders;
    for (const std::unique_ptr<Storage>& each : storages) {
        // The pointer is copied into the lambda because the loop variable belongs to a single
        // pass, while the thread runs on after it.
        senders.emplace_back([&, store = each.get()] {
            OutboxSender sender(*store, &revoker, log, OutboxSender::Policy{});
            sent += sender.SendDue(Start).sent;
        });
    }
    for (std::thread& thread : senders) thread.join();
    EXPECT_EQ(sent.load(), Messages);
    const std::vector<std::string> asked = revoker.Asked();
    EXPECT_EQ(asked.size(), static_cast<std::size_t>(Messages));
    // Forty calls for forty different subjects means once each. The number of calls alone would
    // miss one message sent twice and another lost.
    EXPECT_EQ(std::set<std::string>(asked.begin(), asked.end()).size(),
              static_cast<std::size_t>(Messages));
}

// GoogleTest puts this into the test's name, so a backend's name must be unique and made of
// letters, digits or underscores.
std::string BackendName(const ::testing::TestParamInfo<Backend>& param) {
    return param.param.name;
}

INSTANTIATE_TEST_SUITE_P(Backends, Outbox, ::testing::Values(Sqlite, Postgres), BackendName);

}  // namespace
}  // namespace paigow::cloud::test

namespace paigow::cloud::test {
namespace {

// The outbox as schema 2 made it, with a message an older service queued.
constexpr const char* OutboxOfSchemaTwo =
    "CREATE TABLE outbox (id %s PRIMARY KEY, kind TEXT NOT NULL, payload TEXT NOT NULL, "
    "attempts %s NOT NULL DEFAULT 0, next_at %s NOT NULL); "
    "INSERT INTO outbox (kind, payload, attempts, next_at) VALUES ('apple_revoke', "
    "'{\"appleSubject\":\"old\"}', 0, 1772366400000)";

// The two databases differ only in their type names: the first fills the id column, the second
// both attempts and next_at. snprintf cuts the text at 1023 characters, so a longer layout needs a
// larger buffer.
std::string OldOutbox(const char* id, const char* integer) {
    char sql[1024];
    std::snprintf(sql, sizeof sql, OutboxOfSchemaTwo, id, integer, integer);
    return sql;
}

// The old table has no column for the creation time. Its next_at of 1772366400000 is Start in
// milliseconds, and createdAt is expected to be filled from it when the storage opens.
void ExpectTheOldMessageIsPendingFromItsTime(Storage& storage) {
    std::vector<OutboxMessage> due;
    storage.Transact([&](StorageTransaction& store) {
        due = store.DueOutboxMessages(Start + std::chrono::seconds(1), 10);
    });
    ASSERT_EQ(due.size(), 1U);
    EXPECT_EQ(due[0].createdAt, Start);
    EXPECT_EQ(due[0].attempts, 0);
}

TEST(OutboxOfAnOlderService, IsKeptAndSentBySqlite) {
    testsupport::ScratchDirectory scratch;
    const std::filesystem::path file = scratch.Path() / "cloud.sqlite";
    sqlite3* database = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &database), SQLITE_OK);
    // user_version is a number SQLite keeps in the file for the application; setting it to 2 marks
    // this layout as the old one. The connection is closed before the storage opens the same file.
    const std::string sql = OldOutbox("INTEGER", "INTEGER") + "; PRAGMA user_version = 2";
    EXPECT_EQ(sqlite3_exec(database, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(database);
    std::string error;
    const std::unique_ptr<Storage> storage = SqliteStorage::Open(file, error);
    ASSERT_TRUE(storage) << error;
    ExpectTheOldMessageIsPendingFromItsTime(*storage);
}

TEST(OutboxOfAnOlderService, IsKeptAndSentByPostgres) {
    PostgresCluster& cluster = PostgresCluster::Shared();
    const std::string name = cluster.CreateDatabase();
    // The INSERT names no id, so the column has to number itself. PostgreSQL needs the identity
    // clause for this, where an INTEGER PRIMARY KEY does it in SQLite.
    cluster.Execute(name, OldOutbox("BIGINT GENERATED BY DEFAULT AS IDENTITY", "BIGINT"));
    std::string error;
    const std::unique_ptr<Storage> storage = PostgresStorage::Open(cluster.Url(name), error);
    ASSERT_TRUE(storage) << error;
    ExpectTheOldMessageIsPendingFromItsTime(*storage);
}

}  // namespace
}  // namespace paigow::cloud::test
