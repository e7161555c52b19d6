#include "cloud/ConformanceSuite.h"

namespace paigow::cloud::test {
namespace {

const nlohmann::json NoBody = nlohmann::json::object();

nlohmann::json Function(const std::string& name, const nlohmann::json& parameters) {
    return {{"FunctionName", name},
            {"FunctionParameter", parameters},
            {"GeneratePlayStreamEvent", false}};
}

TEST_P(CloudConformance, PlayerDataIsWholeForTheCallerAndPublicForOthers) {
    SKIP_WITHOUT_SUITE_SETTINGS();
    const Player ann = NewPlayer();
    const std::string facebookId = UniqueId("fb");
    Ok("/Client/LinkFacebookAccount", {{"AccessToken", Token(Provider::Facebook, facebookId)}},
       ann.ticket);
    Ok("/Client/UpdateUserTitleDisplayName", {{"DisplayName", "Ann L"}}, ann.ticket);
    Ok("/Client/UpdateUserData",
       {{"Data",
         {{"SaveData", R"({"MONEY":"1500","HIGHEST_BET_PLAYED":"2500.5","PLAYED_HANDS":"42"})"}}}},
       ann.ticket);
    const Player bob = NewPlayer();

    const nlohmann::json own =
        Ok("/CloudScript/ExecuteFunction", Function("GetPlayerData", {{"playerID", ann.playerId}}),
           ann.ticket);
    EXPECT_EQ(own["FunctionName"], "GetPlayerData");
    EXPECT_GE(own.value("ExecutionTimeMilliseconds", -1), 0);
    const nlohmann::json& record = own["FunctionResult"];
    EXPECT_EQ(record["displayName"], "Ann L");
    EXPECT_EQ(record["facebookID"], facebookId);
    EXPECT_EQ(record["totalGamesPlayed"], 42);
    EXPECT_EQ(record["highestBetPlayed"], 2500.5);
    EXPECT_EQ(record["countryCode"].get<std::string>().size(), 2u);
    for (const char* field : {"avatarURL", "firstLogin", "playerLevel", "highestJackpotWon"}) {
        EXPECT_TRUE(record.contains(field)) << field;
    }

    const nlohmann::json seen =
        Ok("/CloudScript/ExecuteFunction", Function("GetPlayerData", {{"playerID", ann.playerId}}),
           bob.ticket)["FunctionResult"];
    EXPECT_EQ(seen["displayName"], "Ann L");
    EXPECT_EQ(seen["facebookID"], "");
    EXPECT_EQ(seen["totalGamesPlayed"], 42);

    EXPECT_EQ(Ok("/CloudScript/ExecuteFunction", Function("GetPlayerData", NoBody),
                 bob.ticket)["FunctionResult"]["facebookID"],
              "");
    EXPECT_EQ(Ok("/CloudScript/ExecuteFunction",
                 Function("GetPlayerData", {{"playerID", "0123456789abcdef"}}),
                 bob.ticket)["FunctionResult"],
              "");
}

TEST_P(CloudConformance, OnlyTheFourServerFunctionsRun) {
    const Player player = NewPlayer();
    for (const char* name : {"GrantChips", "getPurchaseSegment", ""}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(
            IsError(Post("/CloudScript/ExecuteFunction", Function(name, NoBody), player.ticket),
                    ErrorCode::FunctionNotFound));
    }
    EXPECT_TRUE(IsError(Post("/CloudScript/ExecuteFunction", NoBody, player.ticket),
                        ErrorCode::InvalidParams));
    EXPECT_TRUE(IsError(
        Post("/CloudScript/ExecuteFunction",
             {{"FunctionName", "GetPurchaseSegment"}, {"FunctionParameter", "me"}}, player.ticket),
        ErrorCode::InvalidParams));
    EXPECT_TRUE(IsError(Post("/CloudScript/ExecuteFunction",
                             Function("DeactivateAbandonedAccount", NoBody), player.ticket),
                        ErrorCode::InvalidParams));
}

TEST_P(CloudConformance, ADeletedAccountIsRefusedEverywhere) {
    SKIP_WITHOUT_SUITE_SETTINGS();
    const Player player = NewPlayer();
    const std::string facebookId = UniqueId("fb");
    const std::string appleId = UniqueId("apple");
    const std::string tablet = UniqueId("ios");
    Ok("/Client/LinkFacebookAccount", {{"AccessToken", Token(Provider::Facebook, facebookId)}},
       player.ticket);
    Ok("/Client/LinkApple", {{"IdentityToken", Token(Provider::Apple, appleId)}}, player.ticket);
    Ok("/Client/LinkIOSDeviceID", {{"DeviceId", tablet}}, player.ticket);
    const std::string secondTicket =
        Ok("/Client/LoginWithApple",
           {{"IdentityToken", Token(Provider::Apple, appleId)}})["SessionTicket"];

    const nlohmann::json deleted =
        Ok("/CloudScript/ExecuteFunction",
           Function("SetDeleteAccountFlag", {{"playerID", player.playerId}}), player.ticket);
    EXPECT_EQ(deleted["FunctionResult"]["status"], "deleted");

    // Every session of the account, on every device, is refused.
    const std::vector<std::pair<std::string, nlohmann::json>> calls = {
        {"/Client/GetUserData", NoBody},
        {"/Client/UpdateUserData", {{"Data", {{"SaveData", "after"}}}}},
        {"/Client/GetTitleData", NoBody},
        {"/Client/GetAccountInfo", NoBody},
        {"/Client/UnlinkAndroidDeviceID", NoBody},
        {"/Client/UnlinkFacebookAccount", NoBody},
        {"/Client/LinkAndroidDeviceID", {{"AndroidDeviceId", UniqueId("device")}}},
        {"/Client/SignSandboxPurchase", {{"ProductId", "pack1"}}},
        {"/CloudScript/ExecuteFunction", Function("GetPurchaseSegment", NoBody)},
        {"/CloudScript/ExecuteFunction", Function("SetDeleteAccountFlag", NoBody)},
    };
    for (const std::string& ticket : {player.ticket, secondTicket}) {
        for (const auto& [path, body] : calls) {
            SCOPED_TRACE(path);
            EXPECT_TRUE(IsError(Post(path, body, ticket), ErrorCode::AccountDeleted));
        }
    }
    const Player bystander = NewPlayer();
    EXPECT_TRUE(
        IsError(Post("/CloudScript/ExecuteFunction",
                     Function("GetPlayerData", {{"playerID", player.playerId}}), bystander.ticket),
                ErrorCode::AccountDeleted));
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"gift", player.playerId, "100"},
          std::vector<std::string>{"offer", player.playerId,
                                   R"({"pack":"liveops_0_99","bonus":5})"},
          std::vector<std::string>{"delete", player.playerId}}) {
        EXPECT_FALSE(Operate(command).ok) << command[0];
    }
    // Its identities are free: none of them reaches the old account again.
    const std::vector<std::pair<std::string, nlohmann::json>> logins = {
        {"/Client/LoginWithAndroidDeviceID", {{"AndroidDeviceId", player.deviceId}}},
        {"/Client/LoginWithFacebook", {{"AccessToken", Token(Provider::Facebook, facebookId)}}},
        {"/Client/LoginWithApple", {{"IdentityToken", Token(Provider::Apple, appleId)}}},
    };
    for (const auto& [path, body] : logins) {
        SCOPED_TRACE(path);
        EXPECT_TRUE(IsError(Post(path, body), ErrorCode::AccountNotFound));
    }
    // The operator sees why, and that Apple was asked to forget the sign-in.
    const OperatorConsole::Result shown = Operate({"player", player.playerId});
    ASSERT_TRUE(shown.ok) << shown.text;
    const nlohmann::json account = nlohmann::json::parse(shown.text);
    EXPECT_EQ(account["status"], "deleted");
    EXPECT_TRUE(account["identities"].empty());
    const nlohmann::json events = nlohmann::json::parse(Operate({"events", player.playerId}).text);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back()["kind"], "delete_flag");
    EXPECT_TRUE(events.back()["detail"]["appleRevocationQueued"].get<bool>());
    EXPECT_EQ(events.back()["detail"]["identitiesRemoved"], 4);
}

TEST_P(CloudConformance, ADeletedAccountsPersonalDataIsErasedAfterTheGracePeriod) {
    if (!endpoint->ControlsTime()) GTEST_SKIP() << "the endpoint's clock cannot be moved";
    const Player player = NewPlayer();
    Ok("/Client/UpdateUserTitleDisplayName", {{"DisplayName", "Gone Soon"}}, player.ticket);
    Ok("/Client/UpdateUserData", {{"Data", {{"SaveData", "save"}}}}, player.ticket);
    ASSERT_TRUE(Operate({"delete", player.playerId}).ok);
    const auto shown = [&] {
        return nlohmann::json::parse(Operate({"player", player.playerId}).text);
    };
    EXPECT_EQ(shown()["userData"].size(), 1u);
    endpoint->AdvanceTime(std::chrono::hours(24 * 30) + std::chrono::seconds(1));
    NewPlayer();  // the next login does the erasing
    EXPECT_TRUE(shown()["userData"].empty());
    EXPECT_EQ(shown()["displayName"], "");
    EXPECT_TRUE(shown()["locations"].empty());
}

}  // namespace
}  // namespace paigow::cloud::test
