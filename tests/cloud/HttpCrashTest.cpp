/*
 * Kills a running server with SIGKILL while several clients are saving, restarts it on the same
 * database and compares what it stored with what it had acknowledged. Each player has a thread
 * that records its progress in its own Writer under one shared mutex, and the main thread waits on
 * a condition variable for the moment to kill. The writers end when a call fails, so the kill must
 * come before the join. SQLite's own integrity check on the file closes the test.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "cloud/HttpTestClient.h"
#include "cloud/HttpTestServer.h"

namespace paigow::cloud::test {
namespace {

using Json = nlohmann::json;

constexpr int Players = 4;

// The text names both player and write, so a stored value tells which save survived and whose it
// is.
std::string SaveOf(int player, int write) {
    return "player " + std::to_string(player) + " save " + std::to_string(write);
}

// Gives an empty ticket when the login fails. After the restart create is false, so that a lost
// account shows as a failed login and is not quietly made anew.
std::string LogIn(HttpTestClient& client, int player, bool create) {
    const Json body{{"AndroidDeviceId", "crash-device-" + std::to_string(player)},
                    {"CreateAccount", create}};
    const Json data = client.Data({"/Client/LoginWithAndroidDeviceID", body.dump(), "", "", ""});
    return data.is_object() ? data.value("SessionTicket", "") : "";
}

// What one player's writer knows when the server dies: the last write the
// server acknowledged, and whether another was on its way.
struct Writer {
    // The index of the write, counted from 0; -1 means that none was acknowledged.
    int acknowledged = -1;
    bool oneInFlight = false;
    bool versionsInStep = true;
};

// Gives "ok" for a sound file, SQLite's first complaint for a damaged one, and "cannot open" when
// the check could not be run at all. Finalizing a null statement and closing a null handle do
// nothing, so the failure paths need no branches of their own.
std::string IntegrityOf(const std::filesystem::path& file) {
    sqlite3* database = nullptr;
    std::string verdict = "cannot open";
    if (sqlite3_open_v2(file.c_str(), &database, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* check = nullptr;
        sqlite3_prepare_v2(database, "PRAGMA integrity_check", -1, &check, nullptr);
        if (check != nullptr && sqlite3_step(check) == SQLITE_ROW)
            verdict = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
        sqlite3_finalize(check);
    }
    sqlite3_close(database);
    return verdict;
}

// A few players save over and over, each waiting for the answer to one save
// before sending the next; the server is killed at a random moment. Every
// save it acknowledged must be there after the restart, and nothing else
// than the save on its way.
TEST(HttpServerKilled, KeepsEveryAcknowledgedSaveAndNothingHalfWritten) {
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    // Counted over all players together: with four of them, roughly 500 to 875 saves each before
    // the kill.
    const int killAfter = std::uniform_int_distribution(2000, 3500)(random);

    HttpTestServer server;
    std::vector<Writer> writers(Players);
    std::mutex mutex;
    std::condition_variable progressed;
    int acknowledged = 0;
    int finished = 0;
    std::vector<std::thread> threads;
    for (int player = 0; player < Players; ++player) {
        threads.emplace_back([&, player] {
            HttpTestClient client(server.Port());
            const std::string ticket = LogIn(client, player, true);
            for (int write = 0; !ticket.empty(); ++write) {
                {
                    // Marked before the request is sent: were it marked afterwards, the server
                    // could store a save that the writer does not yet admit to having sent.
                    const std::lock_guard lock(mutex);
                    writers[player].oneInFlight = true;
                }
                const Json body{{"Data", {{"SaveData", SaveOf(player, write)}}}};
                const Json data =
                    client.Data({"/Client/UpdateUserData", body.dump(), ticket, "", ""});
                const std::lock_guard lock(mutex);
                // Leaves oneInFlight set, because a save without an answer may or may not have
                // been stored. The lock ends with the loop body, so taking it again below does not
                // deadlock.
                if (!data.is_object() || !data.contains("DataVersion")) break;
                Writer& writer = writers[player];
                writer.acknowledged = write;
                writer.oneInFlight = false;
                // The first save, write 0, must give DataVersion 1, and each later one exactly one
                // more.
                writer.versionsInStep = writer.versionsInStep && data["DataVersion"] == write + 1;
                ++acknowledged;
                progressed.notify_all();
            }
            const std::lock_guard lock(mutex);
            ++finished;
            progressed.notify_all();
        });
    }
    {
        std::unique_lock lock(mutex);
        // The second condition keeps the test from waiting forever when the writers all fail
        // before enough saves are acknowledged.
        progressed.wait(lock, [&] { return acknowledged >= killAfter || finished == Players; });
    }
    EXPECT_EQ(server.Stop(SIGKILL), 128 + SIGKILL) << server.Log();
    for (std::thread& thread : threads) thread.join();

    server.Start();
    for (int player = 0; player < Players; ++player) {
        SCOPED_TRACE("player " + std::to_string(player));
        // Read without the mutex: the writers have been joined.
        const Writer& writer = writers[player];
        ASSERT_GE(writer.acknowledged, 0);
        EXPECT_TRUE(writer.versionsInStep);
        HttpTestClient client(server.Port());
        const std::string ticket = LogIn(client, player, false);
        ASSERT_FALSE(ticket.empty());
        const Json data =
            client.Data({"/Client/GetUserData", R"({"Keys":["SaveData"]})", ticket, "", ""});
        ASSERT_TRUE(data.is_object() && data.contains("Data")) << data;
        // A missing save becomes an empty string, which matches no text of SaveOf.
        const std::string stored =
            data["Data"].value("SaveData", Json::object()).value("Value", "");
        const bool lastAcknowledged = stored == SaveOf(player, writer.acknowledged);
        const bool theOneInFlight =
            writer.oneInFlight && stored == SaveOf(player, writer.acknowledged + 1);
        EXPECT_TRUE(lastAcknowledged || theOneInFlight)
            << "stored '" << stored << "', last acknowledged " << writer.acknowledged;
        // If write 499 was the last acknowledged, 500 saves give version 500; if the one in flight
        // was stored too, the version must be 501.
        EXPECT_EQ(data.value("DataVersion", -1), writer.acknowledged + (theOneInFlight ? 2 : 1));
    }
    // An orderly stop first, so that the integrity check reads a file no server has open.
    EXPECT_EQ(server.Stop(), 0) << server.Log();
    EXPECT_EQ(IntegrityOf(server.DatabaseFile()), "ok");
}

}  // namespace
}  // namespace paigow::cloud::test
