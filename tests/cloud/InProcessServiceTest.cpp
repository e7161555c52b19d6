/*
 * Tests what the shared suite cannot reach from outside: many threads in one service, the text of
 * its log, its files across a restart, a write that fails halfway and databases or settings it
 * must refuse. The helpers send a call straight to the service, unwrap its data and log a device
 * in. Tests that need the clock or the operator go through InProcessEndpoint; those about opening
 * call CloudService::Open themselves, so that they control the path and can open it again.
 */
#include <gtest/gtest.h>
#include <sodium.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <nlohmann/json.hpp>
#include <thread>

#include "cloud/CloudService.h"
#include "cloud/ConformanceSuite.h"
#include "cloud/InProcessEndpoint.h"
#include "cloud/crypto/Encoding.h"
#include "engine/ScratchDirectory.h"

namespace paigow::cloud::test {
namespace {

using testsupport::ScratchDirectory;

// Sends one call without any transport. An empty ticket stands for a caller who is not logged in.
CloudResponse Call(CloudService& service, const std::string& path, const nlohmann::json& body,
                   const std::string& ticket = "") {
    return service.Handle(CloudRequest{path, body.dump(), ticket, "", "in-process"});
}

// Also serves as a check: a status other than 200 fails the test, though it does not stop it, so
// some tests call this only for that effect.
nlohmann::json DataOf(const CloudResponse& response) {
    EXPECT_EQ(response.status, 200) << response.body;
    return BodyOf(response)["data"];
}

// Creates the player on first use and finds the same one when the device id comes again, which the
// restart test relies on.
std::string LogIn(CloudService& service, const std::string& deviceId) {
    return DataOf(Call(service, "/Client/LoginWithAndroidDeviceID",
                       {{"AndroidDeviceId", deviceId}, {"CreateAccount", true}}))["SessionTicket"];
}

// Eight threads write to one shared player and to a player of their own at once. A lost or doubled
// write shows in the shared player's version at the end.
TEST(CloudServiceThreads, CallsFromManyThreadsEachLandWhole) {
    InProcessEndpoint endpoint;
    CloudService& service = endpoint.Service();
    const std::string shared = LogIn(service, "shared-device");
    constexpr int Threads = 8;
    constexpr int Writes = 20;
    std::vector<std::thread> threads;
    for (int thread = 0; thread < Threads; ++thread) {
        // The thread number is captured by value because the loop goes on changing it. The rest is
        // captured by reference and outlives the threads, which are joined below.
        threads.emplace_back([&, thread] {
            const std::string own = LogIn(service, "device-" + std::to_string(thread));
            for (int write = 0; write < Writes; ++write) {
                // No two writes carry the same text, for example 3/7 for the eighth write of the
                // fourth thread, so each one really changes the shared save.
                const std::string save = std::to_string(thread) + "/" + std::to_string(write);
                EXPECT_EQ(Call(service, "/Client/UpdateUserData", {{"Data", {{"SaveData", save}}}},
                               shared)
                              .status,
                          200);
                EXPECT_EQ(
                    Call(service, "/Client/UpdateUserData", {{"Data", {{"SaveData", save}}}}, own)
                        .status,
                    200);
                EXPECT_EQ(
                    Call(service, "/Client/GetUserData", nlohmann::json::object(), own).status,
                    200);
            }
        });
    }
    // The version is read only after all threads have ended; 8 threads with 20 writes each must
    // bring it to 160.
    for (std::thread& thread : threads) thread.join();
    // Every write changed the shared save, so each moved its version by one.
    EXPECT_EQ(DataOf(Call(service, "/Client/GetUserData", nlohmann::json::object(),
                          shared))["DataVersion"],
              Threads * Writes);
}

// Drives logins, links, purchases and operator commands, both good and refused, then searches
// everything the service logged for the secrets used on the way.
TEST(CloudServiceLog, NeverCarriesACredential) {
    ASSERT_GE(sodium_init(), 0);
    const Ed25519::KeyPair facebook = *Ed25519::FromSeed(std::string(32, 'f'));
    // The service is told to trust the test's own key, so that the test can sign a token the
    // service accepts.
    nlohmann::json settings = {{"facebook", {{"publicKey", Encoding::Hex(facebook.publicKey)}}}};
    ::testing::internal::CaptureStderr();
    std::vector<std::string> secrets;
    {
        InProcessEndpoint endpoint(settings.dump());
        CloudService& service = endpoint.Service();
        const std::string deviceId = "a-secret-device-identifier";
        const std::string ticket = LogIn(service, deviceId);
        // The expiry lies far beyond the endpoint's fixed clock, so the token stays good for the
        // link.
        const std::string payload =
            R"({"iss":"https://www.facebook.com","aud":"paigow","sub":"fb-secret",)"
            R"("exp":9999999999,"jti":"token-1"})";
        const std::string token = Encoding::Base64Url(payload) + "." +
                                  Encoding::Base64Url(Ed25519::Sign(payload, facebook));
        // A link that lands, so that its log lines are checked too.
        const CloudResponse linked =
            Call(service, "/Client/LinkFacebookAccount", {{"AccessToken", token}}, ticket);
        EXPECT_EQ(linked.status, 200) << linked.body;
        // An altered token, for the log lines of a refused login. It still contains the whole
        // original, so logging it would be caught by the search below.
        Call(service, "/Client/LoginWithFacebook", {{"AccessToken", token + "x"}});
        const nlohmann::json receipt =
            DataOf(Call(service, "/Client/SignSandboxPurchase", {{"ProductId", "pack1"}}, ticket));
        const nlohmann::json validate = {{"CurrencyCode", "USD"},
                                         {"PurchasePrice", 199},
                                         {"ReceiptJson", receipt["ReceiptJson"]},
                                         {"Signature", receipt["Signature"]}};
        Call(service, "/Client/ValidateGooglePlayPurchase", validate, ticket);
        // The same receipt again, so that whatever is logged for a repeated purchase is searched
        // too.
        Call(service, "/Client/ValidateGooglePlayPurchase", validate, ticket);
        // An unknown ticket that contains the real one, for the same reason as the altered token.
        Call(service, "/Client/GetUserData", nlohmann::json::object(), ticket + "x");
        const std::string playerId =
            DataOf(Call(service, "/Client/GetAccountInfo", nlohmann::json::object(),
                        ticket))["AccountInfo"]["PlayFabId"];
        EXPECT_TRUE(endpoint.Operate({"gift", playerId, "100"}).ok);
        // Comes last because the calls before it need the player to exist.
        EXPECT_TRUE(endpoint.Operate({"delete", playerId}).ok);
        // Filled inside the block, where the values are known, but declared outside it so that
        // they can be compared after the endpoint has closed.
        secrets = {deviceId,   ticket, token, receipt["Signature"], receipt["ReceiptId"],
                   "fb-secret"};
    }
    // Read after the endpoint is gone, so lines written while it shuts down are searched as well.
    const std::string log = ::testing::internal::GetCapturedStderr();
    // Shows that the capture holds the service's log at all; an empty one would pass every check
    // below.
    EXPECT_NE(log.find("deleted"), std::string::npos) << log;
    for (const std::string& secret : secrets) {
        EXPECT_EQ(log.find(secret), std::string::npos) << secret << " in:\n" << log;
    }
}

// Opens the service twice on one file. The player, the save with its version and the receipt key
// must all come through.
TEST(CloudServiceFile, KeepsEverythingAcrossARestart) {
    ScratchDirectory scratch;
    const std::string database = "sqlite:" + (scratch / "cloud.sqlite").string();
    std::string error;
    nlohmann::json receipt;
    {
        const std::unique_ptr<CloudService> first = CloudService::Open(database, {}, error);
        ASSERT_NE(first, nullptr) << error;
        const std::string ticket = LogIn(*first, "device");
        DataOf(Call(*first, "/Client/UpdateUserData", {{"Data", {{"SaveData", "kept"}}}}, ticket));
        // Signed before the restart but not yet validated, so that the second service has to
        // accept a signature made by the first.
        receipt =
            DataOf(Call(*first, "/Client/SignSandboxPurchase", {{"ProductId", "pack2"}}, ticket));
    }
    struct stat key {};
    // Like the hosted sign-in key, the receipt key lies beside the database and only its owner may
    // read or write it.
    ASSERT_EQ(::stat((scratch / "cloud.sqlite.receipt-key").c_str(), &key), 0);
    EXPECT_EQ(key.st_mode & 0777, 0600u);

    const std::unique_ptr<CloudService> second = CloudService::Open(database, {}, error);
    ASSERT_NE(second, nullptr) << error;
    // Tickets aside, the same device id must lead back to the same player; a newly created one
    // would have no save.
    const std::string ticket = LogIn(*second, "device");
    const nlohmann::json data =
        DataOf(Call(*second, "/Client/GetUserData", nlohmann::json::object(), ticket));
    EXPECT_EQ(data["Data"]["SaveData"]["Value"], "kept");
    EXPECT_EQ(data["DataVersion"], 1);
    // The test store signs with the same key after the restart.
    DataOf(Call(*second, "/Client/ValidateGooglePlayPurchase",
                {{"CurrencyCode", "USD"},
                 {"PurchasePrice", 499},
                 {"ReceiptJson", receipt["ReceiptJson"]},
                 {"Signature", receipt["Signature"]}},
                ticket));
}

// Forces an error in the middle of a call and checks that the writes made before it are rolled
// back with the rest.
TEST(CloudServiceFile, AFailingWriteLeavesTheWholeCallUndone) {
    InProcessEndpoint endpoint;
    CloudService& service = endpoint.Service();
    const std::string ticket = LogIn(service, "device");
    DataOf(Call(service, "/Client/UpdateUserData", {{"Data", {{"SaveData", "before"}}}}, ticket));

    // Another connection makes the data version's update fail, after the
    // call has already written the save itself.
    sqlite3* other = nullptr;
    // A trigger is stored in the database file itself, so one created over this second connection
    // also fires for the service's own writes.
    ASSERT_EQ(sqlite3_open(endpoint.DatabaseFile().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other,
                           "CREATE TRIGGER refuse BEFORE UPDATE ON data_versions "
                           "BEGIN SELECT RAISE(ABORT, 'disk on fire'); END",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    ::testing::internal::CaptureStderr();
    // One key exists already and one is new, so the test covers both an overwritten value and an
    // added one.
    const CloudResponse failed =
        Call(service, "/Client/UpdateUserData",
             {{"Data", {{"SaveData", "after"}, {"LastSaved", "now"}}}}, ticket);
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(IsError(failed, ErrorCode::InternalError));
    // The cause given by SQLite goes to the log, where an operator can find it, but the player's
    // ticket must not go with it.
    EXPECT_NE(log.find("disk on fire"), std::string::npos) << log;
    EXPECT_EQ(log.find(ticket), std::string::npos) << log;

    // The trigger goes before the data is read back, and the second connection is closed with it,
    // leaving the service alone on the file.
    ASSERT_EQ(sqlite3_exec(other, "DROP TRIGGER refuse", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    const nlohmann::json data =
        DataOf(Call(service, "/Client/GetUserData", nlohmann::json::object(), ticket));
    EXPECT_EQ(data["Data"]["SaveData"]["Value"], "before");
    EXPECT_FALSE(data["Data"].contains("LastSaved"));
    // Only the first save counts: the failed call must not have moved the version to 2.
    EXPECT_EQ(data["DataVersion"], 1);
}

// Each case must make Open return null with a message. The first four have an unusable database;
// the others have a usable path and one bad setting.
TEST(CloudServiceOpen, RefusesWhatItCannotUse) {
    ScratchDirectory scratch;
    const std::string file = (scratch / "cloud.sqlite").string();
    // Serves twice, as a file that is no SQLite database and as a receipt key file that holds no
    // key.
    testsupport::WriteBytes(scratch / "not-a-database", std::string(4096, 'x'));
    struct Case {
        const char* what;
        std::string database;
        nlohmann::json settings;
    };
    const std::vector<Case> cases = {
        {"a database of another kind", "postgresql://localhost/cloud", nlohmann::json::object()},
        {"no path", "sqlite:", nlohmann::json::object()},
        {"a file that is no database", "sqlite:" + (scratch / "not-a-database").string(),
         nlohmann::json::object()},
        {"a folder that does not exist",
         "sqlite:" + (scratch / "missing" / "cloud.sqlite").string(), nlohmann::json::object()},
        {"a missing operator key file",
         "sqlite:" + file,
         {{"operatorKeyFile", (scratch / "missing.key").string()}}},
        {"a receipt key that is no key",
         "sqlite:" + file,
         {{"receiptKeyFile", (scratch / "not-a-database").string()}}},
        {"a provider key that is not hex",
         "sqlite:" + file,
         {{"apple", {{"publicKey", std::string(64, 'z')}}}}},
    };
    // Settings and error are new for each case, so a message left by one case cannot satisfy the
    // check of the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CloudSettings settings;
        std::string error;
        // All these settings must parse, even the 64 characters that have the length of a hex key
        // but are not hex. The refusal is then known to come from Open.
        ASSERT_TRUE(CloudSettings::Parse(c.settings.dump(), settings, error)) << error;
        EXPECT_EQ(CloudService::Open(c.database, settings, error), nullptr);
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace
}  // namespace paigow::cloud::test
