#include <gtest/gtest.h>

#include <algorithm>
#include <barrier>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>
#include <thread>

#include "cloud/HttpTestClient.h"
#include "cloud/HttpTestProcess.h"
#include "cloud/HttpTestServer.h"
#include "cloud/PostgresCluster.h"

namespace paigow::cloud::test {

namespace {

CloudRequest Request(const std::string& path, const nlohmann::json& body,
                     const std::string& ticket = {}) {
    CloudRequest request;
    request.path = path;
    request.body = body.dump();
    request.authorization = ticket;
    return request;
}

CloudRequest DeviceLogin(const std::string& deviceId) {
    return Request(
        "/Client/LoginWithAndroidDeviceID",
        {{"AndroidDeviceId", deviceId}, {"AndroidDevice", "Test Phone"}, {"CreateAccount", true}});
}

nlohmann::json DataOf(const std::optional<CloudResponse>& response) {
    if (!response || response->status != 200) return nullptr;
    return nlohmann::json::parse(response->body)["data"];
}

// Several stateless paigow-cloud processes on one database of the test
// program's PostgreSQL cluster, as a deployment for many players runs them.
class HttpPostgresTest : public ::testing::Test {
protected:
    void SetUp() override {
        try {
            cluster = &PostgresCluster::Shared();
        } catch (const std::exception& failure) {
            FAIL() << failure.what();
        }
        database = cluster->CreateDatabase();
        settings = nlohmann::json{{"requestsPerMinute", 1000000},
                                  {"receiptKeyFile",
                                   (cluster->Folder() / (database + ".receipt-key")).string()}}
                       .dump();
    }

    std::unique_ptr<HttpTestServer> Serve() const {
        return std::make_unique<HttpTestServer>(settings, std::vector<std::string>{},
                                                cluster->Url(database));
    }

    // Each of calls on a thread of its own, all let go at the same moment:
    // their answers, in the same order.
    static std::vector<std::optional<CloudResponse>> AtOnce(
        const std::vector<std::pair<unsigned short, CloudRequest>>& calls) {
        std::vector<std::optional<CloudResponse>> answers(calls.size());
        std::vector<std::unique_ptr<HttpTestClient>> clients;
        for (const auto& [port, request] : calls) {
            clients.push_back(std::make_unique<HttpTestClient>(port));
            // A first call opens the connection, so that connecting is not
            // what tells the racers apart.
            clients.back()->Call(Request("/Client/GetTime", nlohmann::json::object()));
        }
        std::barrier start(static_cast<std::ptrdiff_t>(calls.size()));
        std::vector<std::thread> threads;
        for (std::size_t i = 0; i < calls.size(); ++i) {
            threads.emplace_back([&, i] {
                start.arrive_and_wait();
                answers[i] = clients[i]->Call(calls[i].second);
            });
        }
        for (std::thread& thread : threads) thread.join();
        return answers;
    }

    PostgresCluster* cluster = nullptr;
    std::string database;
    std::string settings;
};

// Both processes look for the device, find none and make an account; one of
// the two transactions must give way, and its call then finds the other's.
TEST_F(HttpPostgresTest, OneDeviceLoggingInThroughTwoProcessesAtOnceMakesOneAccount) {
    const auto first = Serve();
    const auto second = Serve();
    constexpr int Rounds = 12;
    for (int round = 0; round < Rounds; ++round) {
        const CloudRequest login = DeviceLogin("shared-device-" + std::to_string(round));
        const auto answers = AtOnce({{first->Port(), login},
                                     {second->Port(), login},
                                     {first->Port(), login},
                                     {second->Port(), login}});
        std::set<std::string> players;
        int created = 0;
        for (const std::optional<CloudResponse>& answer : answers) {
            const nlohmann::json data = DataOf(answer);
            ASSERT_TRUE(data.is_object()) << (answer ? answer->body : "no answer") << "\n"
                                          << first->Log() << second->Log();
            players.insert(data.value("PlayFabId", ""));
            if (data.value("NewlyCreated", false)) ++created;
        }
        EXPECT_EQ(players.size(), 1U) << "round " << round;
        EXPECT_EQ(created, 1) << "round " << round;
    }
}

TEST_F(HttpPostgresTest, OneReceiptValidatedThroughTwoProcessesAtOnceIsAcceptedOnce) {
    const auto first = Serve();
    const auto second = Serve();
    HttpTestClient client(first->Port());
    const nlohmann::json player = client.Data(DeviceLogin("buyer-device"));
    ASSERT_TRUE(player.is_object());
    const std::string ticket = player.value("SessionTicket", "");
    constexpr int Rounds = 12;
    for (int round = 0; round < Rounds; ++round) {
        const nlohmann::json receipt =
            client.Data(Request("/Client/SignSandboxPurchase", {{"ProductId", "pack1"}}, ticket));
        ASSERT_TRUE(receipt.is_object()) << first->Log();
        const CloudRequest claim = Request("/Client/ValidateGooglePlayPurchase",
                                           {{"CurrencyCode", "USD"},
                                            {"PurchasePrice", 499},
                                            {"ReceiptJson", receipt["ReceiptJson"]},
                                            {"Signature", receipt["Signature"]}},
                                           ticket);
        const auto answers = AtOnce({{first->Port(), claim}, {second->Port(), claim}});
        std::multiset<int> statuses;
        for (const std::optional<CloudResponse>& answer : answers) {
            ASSERT_TRUE(answer.has_value());
            statuses.insert(answer->status);
        }
        EXPECT_EQ(statuses, (std::multiset<int>{200, 409})) << "round " << round << "\n"
                                                            << first->Log() << second->Log();
    }
    const HttpTestProcess::Outcome receipts =
        first->Operate({"receipts", player.value("PlayFabId", "")});
    ASSERT_EQ(receipts.status, 0) << receipts.err;
    EXPECT_EQ(nlohmann::json::parse(receipts.out).size(), static_cast<std::size_t>(Rounds))
        << receipts.out;
}

// Every process makes the tables it misses when it starts; processes that
// start together on an empty database must not trip over each other.
TEST_F(HttpPostgresTest, ProcessesStartingTogetherOnAnEmptyDatabaseAllStart) {
    const std::string settingsFile = (cluster->Folder() / (database + ".json")).string();
    testsupport::WriteBytes(settingsFile, settings);
    constexpr int Processes = 6;
    std::vector<HttpTestProcess::Outcome> outcomes(Processes);
    std::barrier start(Processes);
    std::vector<std::thread> threads;
    for (int i = 0; i < Processes; ++i) {
        threads.emplace_back([&, i] {
            start.arrive_and_wait();
            outcomes[static_cast<std::size_t>(i)] =
                HttpTestProcess::Run({"--database", cluster->Url(database), "--settings",
                                      settingsFile, "title-data", "list"});
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (const HttpTestProcess::Outcome& outcome : outcomes) {
        EXPECT_EQ(outcome.status, 0) << outcome.err;
    }
}

// The database server restarting, or a proxy dropping idle links, ends the
// process's connections under it; the next calls reconnect.
TEST_F(HttpPostgresTest, CallsGoOnAfterTheDatabaseDropsTheServersConnections) {
    const auto server = Serve();
    HttpTestClient client(server->Port());
    const nlohmann::json player = client.Data(DeviceLogin("steady-device"));
    ASSERT_TRUE(player.is_object());
    const std::string ticket = player.value("SessionTicket", "");
    for (int drop = 0; drop < 3; ++drop) {
        cluster->Execute(
            "postgres", "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = '" +
                            database + "'");
        const nlohmann::json data = client.Data(Request(
            "/Client/UpdateUserData", {{"Data", {{"SaveData", std::to_string(drop)}}}}, ticket));
        EXPECT_TRUE(data.is_object()) << server->Log();
    }
    const nlohmann::json stored =
        client.Data(Request("/Client/GetUserData", nlohmann::json::object(), ticket));
    EXPECT_EQ(stored["Data"]["SaveData"].value("Value", ""), "2") << stored.dump();
}

TEST_F(HttpPostgresTest, AnUnreachableDatabaseIsAFailureThatNamesNoPassword) {
    const HttpTestProcess::Outcome outcome = HttpTestProcess::Run(
        {"--database", "postgresql://postgres:hunter2@127.0.0.1:1/nowhere", "title-data", "list"});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err.find("hunter2"), std::string::npos) << outcome.err;
}

}  // namespace

}  // namespace paigow::cloud::test
