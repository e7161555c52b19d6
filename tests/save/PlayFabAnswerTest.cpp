/*
 * Feeds hand-written answers to the client API to check how it treats replies that are malformed,
 * late or revealing. The scripted transport stores each call with its completion and sends
 * nothing, so a test decides when and in which order the calls are answered. Most tests start a
 * request, answer the newest stored call and inspect what the callbacks received. Completions run
 * inside Answer, so results can be checked right after it without stepping frames.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/HeadlessDriver.h"
#include "save/CloudTransport.h"
#include "save/PlayFabClientAPI.h"

namespace paigow::save {
namespace {

using Code = PlayFabErrorCode;

// Answers that the real service never gives (broken, out of order, echoing
// what it was sent), handed back by the test when it chooses.
class ScriptedTransport final : public CloudTransport {
public:
    struct Sent {
        Call call;
        Done done;
    };
    void Send(Call call, Done done) override { sent.push_back({std::move(call), std::move(done)}); }
    bool Reachable() const override { return true; }

    // The index counts calls from the start of the test, so older calls can be answered after
    // newer ones. An index for which nothing was sent throws.
    void Answer(std::size_t index, int status, std::string body) {
        Sent& call = sent.at(index);
        call.done({true, status, std::move(body), {}});
    }

    std::vector<Sent> sent;
};

// The context takes ownership, so the returned reference is good only while that context keeps the
// transport.
ScriptedTransport& ProvideScripted(engine::Context& context) {
    auto transport = std::make_unique<ScriptedTransport>();
    ScriptedTransport& provided = *transport;
    context.Provide<CloudTransport>(std::move(transport));
    return provided;
}

class PlayFabAnswerTest : public ::testing::Test {
protected:
    // The transport goes into the context before the API is first asked for. This relies on the
    // order of the members below: driver, then transport, then api.
    PlayFabAnswerTest()
        : transport(ProvideScripted(driver.GetContext())),
          api(driver.GetContext().Service<PlayFabClientAPI>()) {}

    static std::string LoginAnswer(const std::string& ticket) {
        return R"({"code":200,"status":"OK","data":{"PlayFabId":"ABC","SessionTicket":")" + ticket +
               R"(","NewlyCreated":false}})";
    }

    // Answers the newest call, so it may be used again in a test while an older call is still
    // open. That second login replaces the session of the first.
    void LogIn(const std::string& ticket) {
        api.LoginWithAndroidDeviceID("device-1", "Phone", {}, {});
        transport.Answer(transport.sent.size() - 1, 200, LoginAnswer(ticket));
        ASSERT_TRUE(api.IsClientLoggedIn());
    }

    engine::HeadlessDriver driver;
    ScriptedTransport& transport;
    PlayFabClientAPI& api;
};

TEST_F(PlayFabAnswerTest, AnAnswerThatIsNotTheServicesIsANoConnectionFailure) {
    struct Case {
        const char* what;
        int status;
        std::string body;
        Code code;
    };
    // Replies whose shape is wrong count as no connection even with status 200, as with a February
    // 30th for the time. A well-formed error with an unlisted number becomes UnknownError. So does
    // errorCode 2, because a server that answered cannot report that it was not reached.
    for (const Case& c : std::vector<Case>{
             {"a proxy's page", 502, "<html>Bad Gateway</html>", Code::ConnectionError},
             {"an array", 200, "[]", Code::ConnectionError},
             {"no data", 200, R"({"code":200,"status":"OK"})", Code::ConnectionError},
             {"data of the wrong kind", 200, R"({"code":200,"data":"x"})", Code::ConnectionError},
             {"no time in it", 200, R"({"code":200,"data":{"Time":42}})", Code::ConnectionError},
             {"a time that is no date", 200,
              R"({"code":200,"data":{"Time":"2026-02-30T00:00:00Z"}})", Code::ConnectionError},
             {"an error without its code", 500, R"({"code":500,"error":"Oops"})",
              Code::ConnectionError},
             {"a code the game does not know", 400, R"({"code":400,"errorCode":4242})",
              Code::UnknownError},
             {"a server claiming no connection", 400, R"({"code":400,"errorCode":2})",
              Code::UnknownError},
         }) {
        // Fresh for each row, so that an error left from the row before cannot pass for this
        // one's.
        std::optional<PlayFabError> error;
        bool succeeded = false;
        api.GetTime([&](const engine::DateTime&) { succeeded = true; },
                    [&](const PlayFabError& e) { error = e; });
        transport.Answer(transport.sent.size() - 1, c.status, c.body);
        EXPECT_FALSE(succeeded) << c.what;
        ASSERT_TRUE(error) << c.what;
        EXPECT_EQ(error->Error, c.code) << c.what;
        // The real status survives the translation: the empty array is reported as ConnectionError
        // with HttpCode 200.
        EXPECT_EQ(error->HttpCode, c.status) << c.what;
    }
}

TEST_F(PlayFabAnswerTest, RefusesPartialResultsRatherThanLoseData) {
    // A session needs both the ticket and the player, so a login that brings one without the other
    // must leave the client logged out.
    const std::vector<std::pair<const char*, std::string>> logins{
        {"no ticket", R"({"code":200,"data":{"PlayFabId":"ABC"}})"},
        {"no player", R"({"code":200,"data":{"SessionTicket":"T-1234"}})"},
    };
    for (const auto& [what, body] : logins) {
        std::optional<PlayFabError> error;
        api.LoginWithAndroidDeviceID("device-1", "Phone", {},
                                     [&](const PlayFabError& e) { error = e; });
        transport.Answer(transport.sent.size() - 1, 200, body);
        ASSERT_TRUE(error) << what;
        EXPECT_EQ(error->Error, Code::ConnectionError) << what;
        EXPECT_FALSE(api.IsClientLoggedIn()) << what;
    }

    // User data needs a session, and the two refused logins above have left none.
    LogIn("T-1234");
    // A save record whose text is missing must not read as "no save".
    std::optional<PlayFabError> error;
    api.GetUserData({}, {}, [&](const PlayFabError& e) { error = e; });
    transport.Answer(
        transport.sent.size() - 1, 200,
        R"({"code":200,"data":{"Data":{"SaveData":{"LastUpdated":"2026-03-01T12:00:00Z"}},"DataVersion":3}})");
    // One bad record fails the whole call. If it were skipped, the caller would see an account
    // without a save and might overwrite the real one.
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Error, Code::ConnectionError);
}

// What an update consumed is what the game pays a gift for: read only when
// the whole list is the service's.
TEST_F(PlayFabAnswerTest, AnUpdateTellsWhatItConsumedOrFails) {
    LogIn("T-1234");
    struct Case {
        const char* what;
        const char* data;
        // True where the success callback must run; otherwise the call must fail with
        // ConnectionError.
        bool answered;
        std::map<std::string, std::string> consumed;
    };
    // A missing list means the same as an empty one: nothing was consumed. A list of the wrong
    // shape, or the bare number 5 where text belongs, fails the update, so the caller is not told
    // that nothing was taken when something may have been.
    const std::vector<Case> cases = {
        {"a gift taken", R"({"DataVersion":2,"Consumed":{"GrabEvent_FreeCoins":"2500000"}})", true,
         {{"GrabEvent_FreeCoins", "2500000"}}},
        {"nothing taken", R"({"DataVersion":2,"Consumed":{}})", true, {}},
        {"no list at all", R"({"DataVersion":2})", true, {}},
        {"a number for a value", R"({"DataVersion":2,"Consumed":{"GrabEvent_FreeCoins":5}})",
         false, {}},
        {"a list for the object", R"({"DataVersion":2,"Consumed":["GrabEvent_FreeCoins"]})", false,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<UpdateUserDataResult> result;
        std::optional<PlayFabError> error;
        api.UpdateUserData(
            {{"GrabEvent_FreeCoins", std::nullopt}},
            [&](const UpdateUserDataResult& r) { result = r; },
            [&](const PlayFabError& e) { error = e; });
        transport.Answer(transport.sent.size() - 1, 200,
                         std::string(R"({"code":200,"status":"OK","data":)") + c.data + "}");
        ASSERT_EQ(result.has_value(), c.answered);
        if (result) {
            EXPECT_EQ(result->Consumed, c.consumed);
        }
        if (!c.answered) {
            ASSERT_TRUE(error);
            EXPECT_EQ(error->Error, Code::ConnectionError);
        }
    }
}

TEST_F(PlayFabAnswerTest, AReportNeverShowsWhatTheCallCarried) {
    LogIn("ticket-0123456789");
    const std::string token = "facebook-token-abcdef";
    std::optional<PlayFabError> error;
    api.LinkFacebookAccount(token, {}, [&](const PlayFabError& e) { error = e; });
    // Shows that the ticket really travelled with the call; otherwise its absence from the report
    // would prove nothing.
    ASSERT_EQ(transport.sent.back().call.sessionTicket, "ticket-0123456789");
    // The message repeats the token twice and the ticket once, so hiding just the first match
    // would not pass.
    transport.Answer(
        transport.sent.size() - 1, 429,
        R"({"code":429,"errorCode":1199,"retryAfterSeconds":30,"errorMessage":"token )" + token +
            " on ticket-0123456789 " + token + R"( refused"})");
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Error, Code::APIClientRequestRateLimitExceeded);
    EXPECT_EQ(error->RetryAfterSeconds, 30);
    const std::string report = error->Report();
    EXPECT_EQ(report.find(token), std::string::npos) << report;
    EXPECT_EQ(report.find("ticket-0123456789"), std::string::npos) << report;
    // The report must stay useful once the secrets are gone, so the error's name and number are
    // still in it.
    EXPECT_NE(report.find("APIClientRequestRateLimitExceeded (1199)"), std::string::npos) << report;
}

// Answers may overtake each other: the expiry of a session that a newer
// login has already replaced forgets nothing.
TEST_F(PlayFabAnswerTest, OnlyTheSessionACallWentOutWithCanExpire) {
    LogIn("old-ticket-1");
    int expired = 0;
    api.OnSessionExpired.Subscribe([&] { ++expired; });
    std::optional<PlayFabError> error;
    api.GetUserData({}, {}, [&](const PlayFabError& e) { error = e; });
    // Noted before the second login adds a call of its own to the list.
    const std::size_t oldCall = transport.sent.size() - 1;
    LogIn("new-ticket-2");
    // The caller still hears that its request failed, but the refusal concerns old-ticket-1 while
    // new-ticket-2 is in force, so the session stays and no expiry is raised.
    transport.Answer(oldCall, 401, R"({"code":401,"errorCode":9000,"errorMessage":"expired"})");
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Error, Code::NotAuthenticated);
    EXPECT_EQ(expired, 0);
    EXPECT_TRUE(api.IsClientLoggedIn());

    // The same refusal for a call that carried the current ticket does end the session and raises
    // the event once.
    api.GetUserData({}, {}, {});
    EXPECT_EQ(transport.sent.back().call.sessionTicket, "new-ticket-2");
    transport.Answer(transport.sent.size() - 1, 401, R"({"code":401,"errorCode":9000})");
    EXPECT_EQ(expired, 1);
    EXPECT_FALSE(api.IsClientLoggedIn());
}

TEST(PlayFabAnswerLifetimeTest, AnswersAfterTheApiIsGoneAreDropped) {
    engine::HeadlessDriver driver;
    ScriptedTransport& scripted = ProvideScripted(driver.GetContext());
    bool called = false;
    // Built here instead of taken from the context, so that it can be destroyed while the
    // transport still holds the open call.
    auto api = std::make_unique<PlayFabClientAPI>(driver.GetContext());
    api->GetTime([&](const engine::DateTime&) { called = true; },
                 [&](const PlayFabError&) { called = true; });
    api.reset();
    // A valid answer that would otherwise succeed. Neither callback may run, since whatever they
    // refer to may have gone along with the API.
    scripted.Answer(0, 200, R"({"code":200,"data":{"Time":"2026-03-01T12:00:00Z"}})");
    EXPECT_FALSE(called);
}

}  // namespace
}  // namespace paigow::save
