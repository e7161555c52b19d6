/*
 * Runs the player adapter's server functions against scripted failures and the in-process service,
 * and checks the timing of its retries, its counters and what reaches the caller. The fixture logs
 * in through the real transport wrapped by the scripted one, then clears the list of sent calls,
 * so index 0 is the first function call of a test. Tests script answers first, make the call and
 * then step the driver, because answers and retries arrive on later frames. Callbacks collect in
 * one shared record, while waits are worked out from the send times the transport kept.
 */
#include "save/AzureAdapterPlayer.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/HeadlessDriver.h"
#include "engine/JsonValue.h"
#include "engine/MainThreadQueue.h"
#include "platform/InProcessCloudTransport.h"
#include "save/AzureServerBase.h"
#include "save/PlayFabClientAPI.h"
#include "save/PlayFabTestCloud.h"
#include "save/PlayFabUserData.h"
#include "save/ScriptedCallTransport.h"

namespace paigow::save {
namespace azure_adapter_test {

using test::ScriptedCallTransport;

// The functions share this one path, so a count on it adds up the calls of all of them. The body
// tells them apart.
constexpr const char* FunctionPath = "/CloudScript/ExecuteFunction";
// One frame of the driver: a retry runs on the first frame after its delay.
constexpr double FrameSlack = 2.5 / 60.0;

// The last text is what the adapter writes to its log, and the log checks below look for it.
std::string ServiceError() {
    return ScriptedCallTransport::Failure(500, "InternalError", 9006, "try again later");
}

// What the calls of one test answered.
struct Answers {
    std::vector<std::string> results;
    std::vector<PlayFabError> errors;
};

// The game logged in to the service in its data folder, with the server
// functions' answers scripted by the test and time stepped frame by frame.
class AzureAdapterPlayerTest : public ::testing::Test {
protected:
    // The scripted transport must be provided before the client API is first asked for, since the
    // login already travels through it.
    AzureAdapterPlayerTest() {
        engine::Context& context = driver.GetContext();
        auto real = std::make_unique<platform::InProcessCloudTransport>(
            *context.Find<engine::MainThreadQueue>(), cloud.Service());
        auto scripted = std::make_unique<ScriptedCallTransport>(std::move(real), driver.GetApp());
        // The plain pointer is taken before ownership moves to the context. It stays usable for as
        // long as the driver keeps that context.
        transport = scripted.get();
        context.Provide<CloudTransport>(std::move(scripted));
        const auto login = test::Call<LoginResult>(driver, [&](auto onSuccess, auto onError) {
            context.Service<PlayFabClientAPI>().LoginWithAndroidDeviceID("azure-device", "Desktop",
                                                                         onSuccess, onError);
        });
        // A login without a result leaves the id empty instead of reading through an empty
        // optional.
        playerId = login.result ? login.result->PlayFabId : "";
        context.Service<PlayFabUserData>().SetCurrentPlayfabID(playerId);
        // Drops the login call, which would otherwise add a first wait to Waits() and shift the
        // indexes into the sent list.
        transport->sent.clear();
    }

    AzureAdapterPlayer& Adapter() { return driver.GetContext().Service<AzureAdapterPlayer>(); }
    AzureAdapterPlayer::Success Record() {
        return [this](const std::string& result) { answers.results.push_back(result); };
    }
    AzureAdapterPlayer::Failure RecordError() {
        return [this](const PlayFabError& error) { answers.errors.push_back(error); };
    }
    // The waits between one function call and the next.
    std::vector<double> Waits() const {
        // Gives one value fewer than there were calls. Starting at 1 also keeps an empty list from
        // being indexed.
        std::vector<double> waits;
        for (std::size_t i = 1; i < transport->sent.size(); ++i)
            waits.push_back(transport->sent[i].at - transport->sent[i - 1].at);
        return waits;
    }
    // Counts lines, not occurrences: a line holding the fragment twice adds one.
    int LogCount(const std::string& fragment) const {
        int count = 0;
        for (const auto& line : driver.LogLines())
            if (line.text.find(fragment) != std::string::npos) ++count;
        return count;
    }

    // Declared before the driver so that it is destroyed after it, because the transport inside
    // the driver's context uses this cloud's service.
    test::PlayFabTestCloud cloud;
    engine::HeadlessDriver driver;
    ScriptedCallTransport* transport = nullptr;
    std::string playerId;
    Answers answers;
};

TEST_F(AzureAdapterPlayerTest, ThreeErrorsThenSuccessWaitOneTwoAndThreeSeconds) {
    const std::string segment = R"({"segment":"Whale"})";
    transport->Script(FunctionPath,
                      {ServiceError(), ServiceError(), ServiceError(),
                       ScriptedCallTransport::FunctionAnswer("GetPurchaseSegment",
                                                             *engine::JsonValue::Parse(segment))});
    Adapter().GetPurchaseSegment(Record(), RecordError());
    // The waits add up to 1 + 2 + 3 = 6 s, which leaves about 4 s in which an unwanted fifth call
    // would show.
    driver.StepSeconds(10);

    // Stops the test on a wrong count, as the steps below index the waits and read the last call
    // sent.
    ASSERT_EQ(transport->Count(FunctionPath), 4);
    const std::vector<double> waits = Waits();
    ASSERT_EQ(waits.size(), 3U);
    for (std::size_t i = 0; i < waits.size(); ++i) {
        SCOPED_TRACE(i);
        // Index 0 is the wait after the first failure, so the expected values are 1, 2 and 3 s.
        EXPECT_NEAR(waits[i], static_cast<double>(i + 1), FrameSlack);
    }
    EXPECT_EQ(answers.results, std::vector<std::string>{segment});
    EXPECT_TRUE(answers.errors.empty());
    // A success sets the count back, so a later failure starts again with the 1 s wait.
    EXPECT_EQ(Adapter().retryCounterGetPurchaseSegment(), 0);
    EXPECT_FALSE(Adapter().HasPendingRetry());
    EXPECT_EQ(LogCount("GetPurchaseSegment Error: try again later"), 3);
    // Every try names the player logged in.
    const auto body = engine::JsonValue::Parse(transport->sent.back().body);
    ASSERT_TRUE(body);
    EXPECT_EQ((*body)["FunctionName"].AsString(), "GetPurchaseSegment");
    EXPECT_EQ((*body)["FunctionParameter"]["playerID"].AsString(), playerId);
    EXPECT_FALSE((*body)["GeneratePlayStreamEvent"].AsBool(true));
}

TEST_F(AzureAdapterPlayerTest, TwentyOneErrorsGiveOneErrorAfterTwoHundredTenSeconds) {
    // With true as the last argument, the single scripted error answers every one of the 21 calls.
    transport->Script(FunctionPath, {ServiceError()}, true);
    Adapter().GetPlayerData("someone", Record(), RecordError());
    driver.StepSeconds(300);

    // The first try is not a retry, hence the + 1: 20 retries make 21 calls.
    ASSERT_EQ(transport->Count(FunctionPath), AzureServerBase::MaximumRetries + 1);
    const double waited = transport->sent.back().at - transport->sent.front().at;
    // The 20 waits grow from 1 s to 20 s, and 20 * 21 / 2 = 210. The tolerance adds up the slack
    // of single frames: 21 * 2.5 / 60 = 0.875 s.
    EXPECT_NEAR(waited, 210.0, 21 * FrameSlack);
    // The caller hears of the last failure only; the 20 before it are just logged.
    ASSERT_EQ(answers.errors.size(), 1U);
    EXPECT_EQ(answers.errors[0].Error, PlayFabErrorCode::InternalError);
    EXPECT_TRUE(answers.results.empty());
    // Giving up clears the count just as a success does.
    EXPECT_EQ(Adapter().retryCounterGetPlayerData(), 0);
    EXPECT_FALSE(Adapter().HasPendingRetry());
    EXPECT_EQ(LogCount("GetPlayerData Error: "), 21);
}

TEST_F(AzureAdapterPlayerTest, ASecondCallCancelsThePendingRetryAndKeepsTheCount) {
    transport->Script(FunctionPath, {ServiceError()}, true);
    int firstAnswers = 0;
    Adapter().DeactivateAbandonedAccount(
        "old-1", [&](const std::string&) { ++firstAnswers; },
        [&](const PlayFabError&) { ++firstAnswers; });
    // Half a second is enough for the error to come back but less than the 1 s delay, so the retry
    // is still pending when the second call is made.
    driver.StepSeconds(0.5f);
    ASSERT_EQ(transport->Count(FunctionPath), 1);
    EXPECT_EQ(Adapter().retryCounterDeactivateAbandonedAccount(), 1);

    // Takes the place of the repeating error: one more failure, then a success.
    transport->Script(FunctionPath, {ServiceError(),
                                     ScriptedCallTransport::FunctionAnswer(
                                         "DeactivateAbandonedAccount", engine::JsonValue("done"))});
    Adapter().DeactivateAbandonedAccount("old-2", Record(), RecordError());
    driver.StepSeconds(10);

    // The first call's retry never ran: the second call went out at once,
    // failed for the second time in a row and waited 2 s.
    ASSERT_EQ(transport->Count(FunctionPath), 3);
    const std::vector<double> waits = Waits();
    // The second call leaves at 0.5 s without waiting for the pending retry.
    EXPECT_NEAR(waits[0], 0.5, FrameSlack);
    // The count went from 1 to 2 on this failure. Had the new call started from zero, the wait
    // would be 1 s.
    EXPECT_NEAR(waits[1], 2.0, FrameSlack);
    // Starts at 1 because the first call sent was the one for the other account.
    for (std::size_t i = 1; i < transport->sent.size(); ++i) {
        const auto body = engine::JsonValue::Parse(transport->sent[i].body);
        EXPECT_EQ((*body)["FunctionParameter"]["playerID"].AsString(), "old-2");
    }
    // The caller whose retry was cancelled hears nothing at all, neither a result nor an error.
    EXPECT_EQ(firstAnswers, 0);
    // A JSON string arrives as its bare text, without quotes, whereas an object arrives as JSON
    // text.
    EXPECT_EQ(answers.results, std::vector<std::string>{"done"});
    EXPECT_EQ(LogCount("DeactivateAbandonedAccount result = done"), 1);
    EXPECT_EQ(Adapter().retryCounterDeactivateAbandonedAccount(), 0);
}

TEST_F(AzureAdapterPlayerTest, EachFunctionKeepsItsOwnCount) {
    transport->Script(FunctionPath, {ServiceError()});
    Adapter().GetPlayerData("someone", Record(), RecordError());
    // Three frames bring the failure back and end well before the 1 s retry, which would use up
    // the script and reset the count.
    driver.Step(3);
    EXPECT_EQ(Adapter().retryCounterGetPlayerData(), 1);
    EXPECT_EQ(Adapter().retryCounterGetPurchaseSegment(), 0);
    EXPECT_EQ(Adapter().retryCounterDeactivateAbandonedAccount(), 0);
}

// The real service's functions, reached through the adapter.
TEST_F(AzureAdapterPlayerTest, TheServiceAnswersEachFunctionForThePlayer) {
    // Nothing is scripted here, so the calls pass on to the in-process service. Both are under way
    // together, and the results are expected in the order of the calls.
    Adapter().GetPurchaseSegment(Record(), RecordError());
    Adapter().GetPlayerData(playerId, Record(), RecordError());
    ASSERT_TRUE(test::StepUntil(driver, [&] { return answers.results.size() == 2; }));
    ASSERT_TRUE(answers.errors.empty());
    EXPECT_EQ(answers.results[0], R"({"segment":"NonSpender"})");
    const auto record = engine::JsonValue::Parse(answers.results[1]);
    ASSERT_TRUE(record);
    EXPECT_TRUE((*record)["firstLogin"].IsString());

    // Nothing moved away from another account: the service refuses, and the
    // refusal is retried like any error.
    Adapter().DeactivateAbandonedAccount("0123456789abcdef", Record(), RecordError());
    // Two logged errors mean the first try and its first retry, about 1 s apart.
    ASSERT_TRUE(test::StepUntil(
        driver, [&] { return LogCount("DeactivateAbandonedAccount Error: ") == 2; }));
    // One call each for the segment and the player data, and two for the refused function.
    EXPECT_EQ(transport->Count(FunctionPath), 4);
    EXPECT_EQ(Adapter().retryCounterDeactivateAbandonedAccount(), 2);
    // Retries remain after two failures, so the refusal has not been passed to the caller yet.
    EXPECT_TRUE(answers.errors.empty());
}

}  // namespace azure_adapter_test
}  // namespace paigow::save
