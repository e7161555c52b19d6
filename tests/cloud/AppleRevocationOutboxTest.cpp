#include <sqlite3.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <thread>

#include "cloud/ConformanceSuite.h"
#include "cloud/SignInFixture.h"

namespace paigow::cloud::test {
namespace {

using AppleRevocationOutbox = SignInFixture;

// What became of the outbox's messages, read from the service's database
// file as an operator would: "pending", "done" or "given_up", oldest first.
std::vector<std::string> OutboxStates(const std::filesystem::path& file) {
    std::vector<std::string> states;
    sqlite3* database = nullptr;
    if (sqlite3_open_v2(file.c_str(), &database, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* query = nullptr;
        sqlite3_busy_timeout(database, 5000);
        sqlite3_prepare_v2(database, "SELECT state FROM outbox ORDER BY id", -1, &query, nullptr);
        while (query != nullptr && sqlite3_step(query) == SQLITE_ROW) {
            states.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(query, 0)));
        }
        sqlite3_finalize(query);
    }
    sqlite3_close(database);
    return states;
}

TEST_P(AppleRevocationOutbox, DeletingAnAccountRevokesItsAppleSignInAtTheProvider) {
    // A server sends its outbox every second here, so the case need not wait long.
    endpoint =
        std::make_unique<SignInEndpoint>(GetParam(), Settings({{"outboxIntervalSeconds", 1}}));
    const std::string name =
        "revoked-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count());
    const std::string password = "a good long password";
    const std::optional<std::string> first = Client(Apple()).SignIn("register", name, password);
    // A second token of the same player, from before the deletion: the
    // provider must refuse it once the grant is revoked.
    const std::optional<std::string> earlier = Client(Apple()).SignIn("signin", name, password);
    ASSERT_TRUE(first && earlier);

    const nlohmann::json login = BodyOf(LogIn(Apple(), *first));
    const std::string playerId = login["data"].value("PlayFabId", "");
    const std::string ticket = login["data"].value("SessionTicket", "");
    ASSERT_FALSE(ticket.empty()) << login.dump();
    const CloudResponse deleted = endpoint->Call(
        "/CloudScript/ExecuteFunction",
        {{"FunctionName", "SetDeleteAccountFlag"}, {"FunctionParameter", {{"playerID", playerId}}}},
        ticket);
    ASSERT_EQ(deleted.status, 200) << deleted.body;

    if (!endpoint->SendDueMessages()) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (OutboxStates(endpoint->DatabaseFile()) != std::vector<std::string>{"done"} &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    EXPECT_EQ(OutboxStates(endpoint->DatabaseFile()), std::vector<std::string>{"done"});
    EXPECT_TRUE(IsError(LogIn(Apple(), *earlier), ErrorCode::NotAuthorized));

    // Sent once: another round finds nothing to send.
    endpoint->SendDueMessages();
    EXPECT_EQ(OutboxStates(endpoint->DatabaseFile()), std::vector<std::string>{"done"});
    // Signing in anew afterwards is a new grant, and a new account.
    if (endpoint->ControlsTime()) endpoint->AdvanceTime(std::chrono::seconds(1));
    if (endpoint->ControlsTime()) {
        const std::optional<std::string> again = Client(Apple()).SignIn("signin", name, password);
        ASSERT_TRUE(again);
        const nlohmann::json fresh = BodyOf(LogIn(Apple(), *again));
        EXPECT_TRUE(fresh["data"].value("NewlyCreated", false)) << fresh.dump();
        EXPECT_NE(fresh["data"].value("PlayFabId", ""), playerId);
    }
}

INSTANTIATE_TEST_SUITE_P(Ways, AppleRevocationOutbox,
                         ::testing::Values(SignInEndpoint::Way::InProcess,
                                           SignInEndpoint::Way::Http),
                         WayName);

}  // namespace
}  // namespace paigow::cloud::test
