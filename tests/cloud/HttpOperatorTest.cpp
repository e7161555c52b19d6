#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "cloud/HttpTestClient.h"
#include "cloud/HttpTestServer.h"

namespace paigow::cloud::test {
namespace {

using Json = nlohmann::json;

// The operator's command line and a game client on one served database: the
// command writes while the server runs, and the client sees it at once.
class HttpOperatorTest : public ::testing::Test {
protected:
    HttpOperatorTest() : client_(server_.Port()) {
        const Json login = client_.Data(
            {"/Client/LoginWithAndroidDeviceID",
             R"({"AndroidDeviceId":"operator-test","CreateAccount":true})", "", "", ""});
        if (!login.is_object()) throw std::runtime_error("no login over HTTP");
        playerId_ = login.value("PlayFabId", "");
        ticket_ = login.value("SessionTicket", "");
    }

    Json UserData() {
        const Json data = client_.Data({"/Client/GetUserData", "{}", ticket_, "", ""});
        if (data.is_object() && data.contains("Data")) return data["Data"];
        ADD_FAILURE() << "GetUserData failed over HTTP";
        return Json::object();
    }

    HttpTestServer server_;
    HttpTestClient client_;
    std::string playerId_;
    std::string ticket_;
};

TEST_F(HttpOperatorTest, AGiftFromTheCommandLineIsCollectedOverHttpOnce) {
    const HttpTestProcess::Outcome gift = server_.Operate({"gift", playerId_, "5000"});
    ASSERT_EQ(gift.status, 0) << gift.err;

    const Json before = UserData();
    ASSERT_TRUE(before.contains("GrabEvent_FreeCoins")) << before;
    EXPECT_EQ(before["GrabEvent_FreeCoins"].value("Value", ""), "5000");

    const auto consumed = client_.Call(
        {"/Client/UpdateUserData", R"({"KeysToRemove":["GrabEvent_FreeCoins"]})", ticket_, "", ""});
    ASSERT_TRUE(consumed);
    EXPECT_EQ(consumed->status, 200) << consumed->body;
    EXPECT_FALSE(UserData().contains("GrabEvent_FreeCoins"));

    const HttpTestProcess::Outcome events = server_.Operate({"events", playerId_});
    EXPECT_EQ(events.status, 0) << events.err;
    EXPECT_NE(events.out.find("gift_consumed"), std::string::npos) << events.out;
}

struct RefusedCase {
    std::vector<std::string> args;
    int status;
};

class HttpOperatorRefuses : public HttpOperatorTest,
                            public ::testing::WithParamInterface<RefusedCase> {};

// A refusal (status 1) is the console's answer about the data; a usage error
// (status 2) never reaches it. Neither leaves a gift behind.
TEST_P(HttpOperatorRefuses, AGiftItCannotGive) {
    std::vector<std::string> args = GetParam().args;
    for (std::string& arg : args)
        if (arg == "PLAYER") arg = playerId_;
    const HttpTestProcess::Outcome run = server_.Operate(args);
    EXPECT_EQ(run.status, GetParam().status) << run.out << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_FALSE(run.err.empty());
    EXPECT_FALSE(UserData().contains("GrabEvent_FreeCoins"));
}

INSTANTIATE_TEST_SUITE_P(Commands, HttpOperatorRefuses,
                         ::testing::Values(RefusedCase{{"gift", "PLAYER", "0"}, 1},
                                           RefusedCase{{"gift", "PLAYER", "lots"}, 1},
                                           RefusedCase{{"gift", "nobody", "100"}, 1},
                                           RefusedCase{{"gift", "PLAYER"}, 2},
                                           RefusedCase{{"gift", "PLAYER", "100", "more"}, 2},
                                           RefusedCase{{"present", "PLAYER", "100"}, 2}));

}  // namespace
}  // namespace paigow::cloud::test
