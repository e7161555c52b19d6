/*
 * Checks how a player's profile record is filled from the server function's answer, both by the
 * real service and by answers the test scripts. The fixture logs a player in and names them
 * through a scripted transport wrapped round the in-process one, then forgets the calls made so
 * far. Each test asks for a record and looks at its fields, the callbacks and, where it matters,
 * the calls that were sent. Answers arrive only as frames are stepped.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "engine/HeadlessDriver.h"
#include "engine/JsonValue.h"
#include "engine/MainThreadQueue.h"
#include "platform/InProcessCloudTransport.h"
#include "save/PlayFabClientAPI.h"
#include "save/PlayFabTestCloud.h"
#include "save/PlayerProfileData.h"
#include "save/ScriptedCallTransport.h"

namespace paigow::save {
namespace profile_server_test {

using test::ScriptedCallTransport;

constexpr const char* FunctionPath = "/CloudScript/ExecuteFunction";

// A player's profile record filled from the server function, on the
// service in the data folder; answers the test scripts come from the test.
class PlayerProfileDataServerTest : public ::testing::Test {
protected:
    PlayerProfileDataServerTest() {
        engine::Context& context = driver.GetContext();
        auto real = std::make_unique<platform::InProcessCloudTransport>(
            *context.Find<engine::MainThreadQueue>(), cloud.Service());
        // The wrapper passes calls on to the real transport unless an answer is scripted for their
        // path. The context takes ownership of it, and the raw pointer is kept for scripting and
        // for reading what was sent.
        auto scripted = std::make_unique<ScriptedCallTransport>(std::move(real), driver.GetApp());
        transport = scripted.get();
        context.Provide<CloudTransport>(std::move(scripted));
        const auto login = test::Call<LoginResult>(driver, [&](auto onSuccess, auto onError) {
            context.Service<PlayFabClientAPI>().LoginWithAndroidDeviceID(
                "profile-device", "Desktop", onSuccess, onError);
        });
        // Stays empty when the login fails; the tests then fail on their own expectations.
        playerId = login.result ? login.result->PlayFabId : "";
        const auto named = test::Call<std::string>(driver, [&](auto onSuccess, auto onError) {
            context.Service<PlayFabClientAPI>().UpdateUserTitleDisplayName("Annabelle Lee",
                                                                           onSuccess, onError);
        });
        EXPECT_TRUE(named.result);
        // Drops the login and naming calls, so the first entry a test finds is its own request.
        transport->sent.clear();
    }

    // Asks for playfabID's record; whether it succeeded, once answered.
    std::optional<bool> Fetch(PlayerProfileData& record, const std::string& playfabID) {
        // Empty until an answer comes. If none does, the empty optional is returned and equals
        // neither true nor false in the tests.
        std::optional<bool> succeeded;
        int answers = 0;
        record.GetPlayerData(
            driver.GetContext(), playfabID,
            [&] {
                succeeded = true;
                ++answers;
            },
            [&](const PlayFabError&) {
                succeeded = false;
                ++answers;
            });
        test::StepUntil(driver, [&] { return succeeded.has_value(); });
        // Three more seconds of frames, so that a second answer or a retry would be noticed by the
        // count here and by the count of sent calls in the tests.
        driver.StepSeconds(3);
        EXPECT_EQ(answers, 1);
        return succeeded;
    }

    // Declared before the driver and so destroyed after it: the driver's context owns the
    // transport, which refers to this service.
    test::PlayFabTestCloud cloud;
    engine::HeadlessDriver driver;
    ScriptedCallTransport* transport = nullptr;
    std::string playerId;
};

TEST_F(PlayerProfileDataServerTest, ThePlayersOwnRecordReplacesTheEmptyOne) {
    PlayerProfileData record;
    EXPECT_EQ(Fetch(record, playerId), true);
    EXPECT_EQ(record.baseData.displayName, "Annabelle Lee");
    EXPECT_EQ(record.playerName(), "Annabelle Lee");
    EXPECT_EQ(record.countryCode(), "US");
    // MinValue stands for a date that was not read, so any other value shows the field was filled.
    EXPECT_NE(record.firstLogin(), engine::DateTime::MinValue());
    EXPECT_EQ(record.totalGamesPlayed(), 0);
    const auto body = engine::JsonValue::Parse(transport->sent.front().body);
    EXPECT_EQ((*body)["FunctionName"].AsString(), "GetPlayerData");
    EXPECT_EQ((*body)["FunctionParameter"]["playerID"].AsString(), playerId);
}

// Answers that hold no record: each runs onError once, is not asked again,
// and leaves the record as it was.
TEST_F(PlayerProfileDataServerTest, NoRecordLeavesTheRecordAsItWasAndIsNotRetried) {
    struct Case {
        const char* name;
        std::optional<std::string> answer;  // none: the real service, for nobody
    };
    const Case cases[] = {
        {"UnknownPlayer", std::nullopt},
        {"EmptyText",
         ScriptedCallTransport::FunctionAnswer("GetPlayerData", engine::JsonValue(""))},
        {"NotARecord", ScriptedCallTransport::FunctionAnswer(
                           "GetPlayerData", engine::JsonValue::MakeArray().Push("Ann"))},
        {"FailedCall", ScriptedCallTransport::Failure(500, "InternalError", 9006, "down")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        transport->sent.clear();
        // With nothing scripted the call goes through to the real service, which has no player
        // with the id asked for below.
        if (c.answer) transport->Script(FunctionPath, {*c.answer});
        // Starts from a filled record, since an empty one could not show whether a failed answer
        // had reset it.
        BasePlayerData kept;
        kept.displayName = "Kept";
        kept.totalGamesPlayed = 12;
        PlayerProfileData record(kept);
        EXPECT_EQ(Fetch(record, "00000000000000ff"), false);
        EXPECT_EQ(record.baseData.displayName, "Kept");
        EXPECT_EQ(record.totalGamesPlayed(), 12);
        // One call even for the status 500 answer: a failure of the server is not retried here
        // either.
        EXPECT_EQ(transport->Count(FunctionPath), 1);
    }
    EXPECT_TRUE(driver.LogContains("GetPlayerData Error: down"));
}

TEST_F(PlayerProfileDataServerTest, OddFieldsKeepTheirEmptyValuesAndTheRestIsRead) {
    // Each odd value tests one kind of misfit. Text that is no date leaves MinValue, and the age
    // of the account is then none. "seven" is no number and reads as 0. 1e12 is far beyond a
    // 32-bit integer's 2147483647 and also reads as 0, not as a cut-off remainder. The fraction in
    // 2500.5 is valid for a bet and is kept.
    engine::JsonValue answer;
    answer.Set("displayName", "Bo")
        .Set("firstLogin", "not a date")
        .Set("playerLevel", "seven")
        .Set("totalGamesPlayed", 1e12)
        .Set("highestBetPlayed", 2500.5)
        .Set("countryCode", "DE");
    transport->Script(FunctionPath,
                      {ScriptedCallTransport::FunctionAnswer("GetPlayerData", answer)});
    PlayerProfileData record;
    EXPECT_EQ(Fetch(record, playerId), true);
    EXPECT_EQ(record.playerName(), "Bo");
    EXPECT_EQ(record.firstLogin(), engine::DateTime::MinValue());
    EXPECT_FALSE(record.timeSinceCreation(engine::DateTime::MinValue()).has_value());
    EXPECT_EQ(record.playerLevel(), 0);
    EXPECT_EQ(record.totalGamesPlayed(), 0);
    EXPECT_DOUBLE_EQ(record.highestBetPlayed(), 2500.5);
    EXPECT_EQ(record.countryCode(), "DE");
}

TEST_F(PlayerProfileDataServerTest, AnAnswerForARecordThatIsGoneIsDropped) {
    // Lives outside the inner block because the callbacks refer to it and it is read after the
    // record has gone.
    bool called = false;
    {
        // The record is destroyed before a single frame is stepped, so its answer can only land
        // afterwards. The wait below has a condition that never holds and thus runs its full half
        // second; neither callback may run in that time.
        PlayerProfileData record;
        record.GetPlayerData(
            driver.GetContext(), playerId, [&] { called = true; },
            [&](const PlayFabError&) { called = true; });
    }
    // The answer comes from the service's thread: give it time to land.
    driver.StepUntilAnswered([] { return false; }, 0.5f);
    EXPECT_FALSE(called);
}

}  // namespace profile_server_test
}  // namespace paigow::save
