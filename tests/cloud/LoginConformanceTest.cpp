/*
 * Checks how players get into the service and how long they stay in, with calls that go through
 * the shared suite's endpoint. Logins by device or provider token either make an account, find the
 * one made before, or are refused with a given error code. The session ticket from a login is then
 * needed by the player calls, and the last tests follow it from forgery to expiry. Tests that move
 * time first ask whether the endpoint's clock can be moved, because the suite may run against one
 * where it cannot.
 */
#include <regex>

#include "cloud/ConformanceSuite.h"

namespace paigow::cloud::test {
namespace {

// Asks for both blocks, and for the two profile fields that are left out unless the constraints
// name them.
const nlohmann::json FullInfoRequest = {
    {"GetUserAccountInfo", true},
    {"GetPlayerProfile", true},
    {"ProfileConstraints", {{"ShowCreated", true}, {"ShowLocations", true}}}};

TEST_P(CloudConformance, ADeviceLoginMakesTheAccountOnceAndAnswersItsProfile) {
    // A new id for each run keeps the first login below a true first one, even on a database that
    // already holds accounts.
    const std::string deviceId = UniqueId("device");
    const nlohmann::json request = {{"AndroidDeviceId", deviceId},
                                    {"AndroidDevice", "Test Phone"},
                                    {"CreateAccount", true},
                                    {"InfoRequestParameters", FullInfoRequest}};
    const nlohmann::json first = Ok("/Client/LoginWithAndroidDeviceID", request);
    const std::string playerId = first.value("PlayFabId", "");
    EXPECT_TRUE(std::regex_match(playerId, std::regex("[0-9a-f]{16}"))) << playerId;
    EXPECT_TRUE(first["NewlyCreated"].get<bool>());
    // There is no earlier login to report yet; the field appears from the second login on.
    EXPECT_FALSE(first.contains("LastLoginTime"));
    EXPECT_FALSE(first.value("SessionTicket", "").empty());
    EXPECT_EQ(first["EntityToken"]["Entity"]["Type"], "title_player_account");
    EXPECT_FALSE(first["EntityToken"]["Entity"].value("Id", "").empty());
    const nlohmann::json& payload = first["InfoResultPayload"];
    EXPECT_EQ(payload["AccountInfo"]["PlayFabId"], playerId);
    EXPECT_FALSE(payload["AccountInfo"]["TitleInfo"].contains("DisplayName"));
    EXPECT_EQ(payload["PlayerProfile"]["PlayerId"], playerId);
    // The profile and the account block must agree on the creation time.
    EXPECT_EQ(payload["PlayerProfile"]["Created"], payload["AccountInfo"]["Created"]);
    // Guards the access to the first location on the next line.
    ASSERT_EQ(payload["PlayerProfile"]["Locations"].size(), 1u);
    EXPECT_EQ(payload["PlayerProfile"]["Locations"][0]["CountryCode"].get<std::string>().size(),
              2u);

    // The very same request, CreateAccount included, must now find the account instead of making
    // another. The player and entity ids stay the same, while the session ticket is a new one.
    const nlohmann::json second = Ok("/Client/LoginWithAndroidDeviceID", request);
    EXPECT_EQ(second["PlayFabId"], playerId);
    EXPECT_FALSE(second["NewlyCreated"].get<bool>());
    EXPECT_TRUE(second.contains("LastLoginTime"));
    EXPECT_NE(second["SessionTicket"], first["SessionTicket"]);
    EXPECT_EQ(second["EntityToken"]["Entity"]["Id"], first["EntityToken"]["Entity"]["Id"]);
}

TEST_P(CloudConformance, ALoginAnswersOnlyTheInformationAskedFor) {
    const nlohmann::json bare =
        Ok("/Client/LoginWithAndroidDeviceID",
           {{"AndroidDeviceId", UniqueId("device")}, {"CreateAccount", true}});
    // Without InfoRequestParameters the whole payload is missing, not merely empty.
    EXPECT_FALSE(bare.contains("InfoResultPayload"));
    const nlohmann::json profileOnly =
        Ok("/Client/LoginWithAndroidDeviceID",
           {{"AndroidDeviceId", UniqueId("device")},
            {"CreateAccount", true},
            {"InfoRequestParameters", {{"GetPlayerProfile", true}}}});
    // Asking for the profile alone brings no account block, and without constraints the profile
    // leaves out the location and creation time.
    EXPECT_FALSE(profileOnly["InfoResultPayload"].contains("AccountInfo"));
    EXPECT_FALSE(profileOnly["InfoResultPayload"]["PlayerProfile"].contains("Locations"));
    EXPECT_FALSE(profileOnly["InfoResultPayload"]["PlayerProfile"].contains("Created"));
}

// Leaving CreateAccount out and setting it to false mean the same: an unknown device is refused
// and no account is made.
TEST_P(CloudConformance, ALoginWithoutCreateAccountFindsNoNewAccount) {
    EXPECT_TRUE(
        IsError(Post("/Client/LoginWithAndroidDeviceID", {{"AndroidDeviceId", UniqueId("device")}}),
                ErrorCode::AccountNotFound));
    EXPECT_TRUE(IsError(Post("/Client/LoginWithAndroidDeviceID",
                             {{"AndroidDeviceId", UniqueId("device")}, {"CreateAccount", false}}),
                        ErrorCode::AccountNotFound));
}

TEST_P(CloudConformance, TokenLoginsAnswerTheProvidersVerdict) {
    SKIP_WITHOUT_SUITE_SETTINGS();
    struct Case {
        const char* what;
        // A function rather than a finished token, because the cases run once per provider and
        // each run needs a token of its own. The fixture is passed in since the lambdas capture
        // nothing.
        std::function<std::string(CloudConformance&, Provider)> token;
        std::optional<ErrorCode> refusal;  // none: the login is accepted
    };
    // Three outcomes are told apart. An empty token is reported as missing, a properly signed one
    // past its time as expired, and all other faults, from a wrong signature or audience to plain
    // garbage, as invalid. The cases for audience and subject are signed with the provider's own
    // keys, so only the changed claim can be the reason for the refusal.
    const std::vector<Case> cases = {
        {"a valid token",
         [](CloudConformance& t, Provider p) { return t.Token(p, UniqueId("sub")); }, std::nullopt},
        {"no token", [](CloudConformance&, Provider) { return std::string(); },
         ErrorCode::AuthTokenDoesNotExist},
        {"an expired token",
         [](CloudConformance& t, Provider p) {
             // One second past its end is already enough to be refused.
             return t.Token(p, UniqueId("sub"), -std::chrono::seconds(1));
         },
         ErrorCode::AuthTokenExpired},
        {"a forged signature",
         [](CloudConformance& t, Provider p) {
             // The payload is a good one with an hour left; only the signing keys are wrong.
             return t.TokenFrom(t.Payload(p, "victim", std::chrono::hours(1)), ForgersKeys());
         },
         ErrorCode::InvalidAuthToken},
        {"the other provider's token",
         [](CloudConformance& t, Provider p) {
             // The token is valid in itself but goes to the login of the provider that did not
             // issue it.
             const Provider other = p == Provider::Facebook ? Provider::Apple : Provider::Facebook;
             return t.Token(other, UniqueId("sub"));
         },
         ErrorCode::InvalidAuthToken},
        {"another app's audience",
         [](CloudConformance& t, Provider p) {
             nlohmann::json payload = t.Payload(p, UniqueId("sub"), std::chrono::hours(1));
             payload["aud"] = "another.app";
             return t.TokenFrom(payload, KeysOf(p));
         },
         ErrorCode::InvalidAuthToken},
        {"no subject",
         [](CloudConformance& t, Provider p) {
             nlohmann::json payload = t.Payload(p, UniqueId("sub"), std::chrono::hours(1));
             payload.erase("sub");
             return t.TokenFrom(payload, KeysOf(p));
         },
         ErrorCode::InvalidAuthToken},
        {"a payload changed after signing",
         [](CloudConformance& t, Provider p) {
             const std::string token = t.Token(p, UniqueId("sub"));
             // Replaces what stands before the first dot and keeps the rest, so the old signature
             // no longer fits the payload.
             return "e30" + token.substr(token.find('.'));
         },
         ErrorCode::InvalidAuthToken},
        {"no signature", [](CloudConformance&, Provider) { return std::string("e30"); },
         ErrorCode::InvalidAuthToken},
        {"garbage", [](CloudConformance&, Provider) { return std::string("%%%.***"); },
         ErrorCode::InvalidAuthToken},
    };
    // Both providers run through the same cases; only the path and the name of the token field
    // differ.
    for (const Provider provider : {Provider::Facebook, Provider::Apple}) {
        const bool facebook = provider == Provider::Facebook;
        const std::string path = facebook ? "/Client/LoginWithFacebook" : "/Client/LoginWithApple";
        const char* field = facebook ? "AccessToken" : "IdentityToken";
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(facebook ? "Facebook: " : "Apple: ") + c.what);
            const CloudResponse response =
                Post(path, {{field, c.token(*this, provider)}, {"CreateAccount", true}});
            if (c.refusal) {
                EXPECT_TRUE(IsError(response, *c.refusal));
            } else {
                EXPECT_EQ(response.status, 200) << response.body;
                // The accepted token has a new subject, so this login must have made an account.
                EXPECT_TRUE(BodyOf(response)["data"].value("NewlyCreated", false));
            }
        }
    }
}

TEST_P(CloudConformance, TheSameProviderSubjectLogsIntoTheSameAccount) {
    SKIP_WITHOUT_SUITE_SETTINGS();
    const std::string subject = UniqueId("apple-user");
    const nlohmann::json request = {{"IdentityToken", Token(Provider::Apple, subject)},
                                    {"CreateAccount", true}};
    const nlohmann::json first = Ok("/Client/LoginWithApple", request);
    // A second token for the same subject, this time without CreateAccount: the login can succeed
    // only by finding the account made above.
    const nlohmann::json again =
        Ok("/Client/LoginWithApple", {{"IdentityToken", Token(Provider::Apple, subject)}});
    EXPECT_EQ(again["PlayFabId"], first["PlayFabId"]);
    EXPECT_FALSE(again["NewlyCreated"].get<bool>());
}

TEST_P(CloudConformance, CallsWithoutALiveTicketAreNotAuthenticated) {
    const Player player = NewPlayer();
    const std::vector<std::string> paths = {"/Client/GetUserData",
                                            "/Client/UpdateUserData",
                                            "/Client/GetTitleData",
                                            "/Client/GetAccountInfo",
                                            "/Client/UpdateUserTitleDisplayName",
                                            "/Client/LinkFacebookAccount",
                                            "/Client/LinkApple",
                                            "/Client/LinkAndroidDeviceID",
                                            "/Client/LinkIOSDeviceID",
                                            "/Client/UnlinkFacebookAccount",
                                            "/Client/UnlinkApple",
                                            "/Client/UnlinkAndroidDeviceID",
                                            "/Client/UnlinkIOSDeviceID",
                                            "/Client/ValidateGooglePlayPurchase",
                                            "/Client/ValidateAmazonIAPReceipt",
                                            "/Client/SignSandboxPurchase",
                                            "/CloudScript/ExecuteFunction"};
    // Keeps the length and all but the last two characters, so a ticket that merely looks right
    // must also be refused.
    const std::string forged = player.ticket.substr(0, player.ticket.size() - 2) + "AA";
    for (const std::string& path : paths) {
        // Each of the 17 paths is tried with no ticket, a nonsense one and the altered one, 51
        // calls in all. The bodies are empty, so the ticket must be judged before any missing
        // field is reported.
        for (const std::string& ticket : {std::string(), std::string("not-a-ticket"), forged}) {
            SCOPED_TRACE(path + " with ticket \"" + ticket + "\"");
            EXPECT_TRUE(
                IsError(Post(path, nlohmann::json::object(), ticket), ErrorCode::NotAuthenticated));
        }
    }
}

TEST_P(CloudConformance, GetTimeNeedsNoTicketAndFollowsTheServiceClock) {
    const nlohmann::json data = Ok("/Client/GetTime", nlohmann::json::object());
    // The time must be UTC with exactly three decimals, as in 2026-12-25T05:00:00.000Z.
    const std::string time = data.value("Time", "");
    EXPECT_TRUE(
        std::regex_match(time, std::regex(R"(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{3}Z)")))
        << time;
    // On an endpoint with a clock of its own the test ends here and still passes, with the format
    // checked.
    if (!endpoint->ControlsTime()) return;
    const Instant before = ServiceNow();
    endpoint->AdvanceTime(std::chrono::hours(5));
    // The difference must be exactly five hours, so a movable clock may not run on by itself
    // between the two readings.
    EXPECT_EQ(ServiceNow() - before, std::chrono::hours(5));
}

TEST_P(CloudConformance, ASessionLastsItsLifetimeAfterItsLastUse) {
    if (!endpoint->ControlsTime()) GTEST_SKIP() << "the endpoint's clock cannot be moved";
    const Player player = NewPlayer();
    const nlohmann::json read = {{"Keys", {"SaveData"}}};
    // The default lifetime is a day: a call every 23 hours keeps it alive.
    for (int day = 0; day < 3; ++day) {
        // Three steps of 23 hours make 69 hours, far more than one lifetime. The ticket survives
        // only because each call starts its day anew; a lifetime counted from the login would end
        // at the second step.
        endpoint->AdvanceTime(std::chrono::hours(23));
        Ok("/Client/GetUserData", read, player.ticket);
    }
    // One second over a full day since the last use, which is enough to end the session.
    endpoint->AdvanceTime(std::chrono::hours(24) + std::chrono::seconds(1));
    EXPECT_TRUE(
        IsError(Post("/Client/GetUserData", read, player.ticket), ErrorCode::NotAuthenticated));
    // The device logs in again to the same account.
    EXPECT_EQ(LogInDevice(player.deviceId).playerId, player.playerId);
}

}  // namespace
}  // namespace paigow::cloud::test
