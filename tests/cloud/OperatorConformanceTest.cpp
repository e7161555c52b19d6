/*
 * Sends operator commands to the service behind the CloudConformance fixture, both as command
 * lines through Operate and as requests to /Operator/ paths with an operator key. The tests then
 * read the player's data back through /Client/GetUserData, to see that a refusal stored nothing
 * and that an accepted gift did arrive. The order of the steps matters: the checks for untouched
 * data come before the first accepted command.
 */
#include "cloud/ConformanceSuite.h"

namespace paigow::cloud::test {
namespace {

using Args = std::vector<std::string>;

TEST_P(CloudConformance, TheCommandLineRefusesWrongFormsWithItsUsage) {
    const Player player = NewPlayer();
    // The gift names a real player and lacks only the chips, so the refusal is about the form and
    // not about an unknown player.
    for (const Args& args : {Args{"nonsense"}, Args{"gift", player.playerId}}) {
        const OperatorConsole::Result result = Operate(args);
        EXPECT_FALSE(result.ok) << args[0];
        EXPECT_NE(result.text.find("usage"), std::string::npos) << result.text;
    }
    const OperatorConsole::Result help = Operate({"gift", "--help"});
    EXPECT_TRUE(help.ok);
    EXPECT_NE(help.text.find("usage: gift PLAYER_ID CHIPS"), std::string::npos) << help.text;
    // Neither the incomplete gift nor the help request may have written anything to the player.
    EXPECT_TRUE(Ok("/Client/GetUserData", nlohmann::json::object(), player.ticket)["Data"].empty());
}

TEST_P(CloudConformance, OperatorInputIsChecked) {
    SKIP_WITHOUT_SUITE_SETTINGS();
    const Player player = NewPlayer();
    // Goes straight to the endpoint with the right key, past the command line, so a refusal comes
    // from the service's own check of the arguments.
    const auto command = [&](const std::string& name, const nlohmann::json& arguments) {
        CloudRequest request;
        request.path = "/Operator/" + name;
        request.body = arguments.dump();
        request.operatorKey = operatorKey;
        return endpoint->Call(request);
    };
    // Takes JSON and not a string, because chips may come as text ("1") or as a number (2), and
    // both kinds are tried with good and bad values.
    const auto gift = [&](const nlohmann::json& chips) {
        return nlohmann::json{{"PlayerId", player.playerId}, {"Chips", chips}};
    };
    // The offer is a string inside the JSON body, so a broken offer still makes a well-formed
    // request and has to be caught when the text itself is read.
    const auto offer = [&](const std::string& text) {
        return nlohmann::json{{"PlayerId", player.playerId}, {"Offer", text}};
    };
    // Visible unless told otherwise, which matters for the keys that are refused only when they
    // are not internal.
    const auto title = [](const std::string& key, const std::string& value, bool internal = false) {
        return nlohmann::json{{"Key", key}, {"Value", value}, {"Internal", internal}};
    };
    // The rows are near misses. 99999999999999999999 is all digits but does not fit in 64 bits,
    // and 1e999 is beyond a double. The two SegmentThresholds rows are a pair: the first is
    // internal but drops from 100 to 50, the second rises properly but is visible. The Notes value
    // is 65537 characters, one more than 64 * 1024. The id 0123456789abcdef is well formed but
    // belongs to no player.
    const std::vector<std::pair<std::string, nlohmann::json>> refused = {
        {"Gift", gift("0")},
        {"Gift", gift("-5")},
        {"Gift", gift("+5")},
        {"Gift", gift("1.5")},
        {"Gift", gift("1e6")},
        {"Gift", gift("five")},
        {"Gift", gift("")},
        {"Gift", gift("99999999999999999999")},
        {"Gift", gift(-5)},
        {"Gift", {{"PlayerId", "0123456789abcdef"}, {"Chips", "100"}}},
        {"Offer", offer("liveops_4_99;25;7")},
        {"Offer", offer(R"({"pack":"pack1","bonus":25})")},
        {"Offer", offer(R"({"pack":"liveops_5_00","bonus":25})")},
        {"Offer", offer(R"({"pack":"liveops_4_99"})")},
        {"Offer", offer(R"({"pack":"liveops_4_99","bonus":"25"})")},
        {"Offer", offer(R"({"pack":"liveops_4_99","bonus":-1})")},
        {"Offer", offer(R"({"pack":"liveops_4_99","bonus":1e999})")},
        {"Offer", offer(R"({"pack":"liveops_4_99","bonus":25,"id":-1})")},
        {"Offer", offer(R"({"pack":"liveops_4_99","bonus":25,"price":0})")},
        {"SetTitleData", title("StartingBalance", "lots")},
        {"SetTitleData", title("TwoHourBonus", "-100")},
        {"SetTitleData",
         title("Bucket_Settings",
               R"({"shopPosition":0,"smallBucketMaxValue":1,"mediumBucketMaxValue":2,)"
               R"("bigBucketMaxValue":3,"minValue":0,"fillRateMax":50})")},
        {"SetTitleData",
         title("Bucket_Settings",
               R"({"shopPosition":0,"smallBucketMaxValue":1,"mediumBucketMaxValue":2,)"
               R"("bigBucketMaxValue":3,"minValue":0,"fillRateMax":4,"fillRateMin":50})")},
        {"SetTitleData", title("Bucket_Settings", "not json")},
        {"SetTitleData", title("TableMinBets", R"({"AtlanticCity":5})")},
        {"SetTitleData",
         title("SegmentThresholds",
               R"({"Minnow":100,"SuperMinnow":50,"Whale":1000,"SuperWhale":2000,"MegaWhale":5000})",
               true)},
        {"SetTitleData",
         title("SegmentThresholds",
               R"({"Minnow":1,"SuperMinnow":2,"Whale":3,"SuperWhale":4,"MegaWhale":5})")},
        {"SetTitleData", title("AppleJWT", "secret")},
        {"SetTitleData", title("bad key!", "x")},
        {"SetTitleData", title("Notes", std::string(64 * 1024 + 1, 'x'))},
        {"Player", {{"Player", "nobody-by-that-name"}}},
        {"Receipts", {{"PlayerId", "0123456789abcdef"}}},
        {"Events", {{"PlayerId", "0123456789abcdef"}}},
        {"Delete", {{"PlayerId", "0123456789abcdef"}}},
    };
    for (const auto& [name, arguments] : refused) {
        // Cut to 200 characters, or the oversized Notes row would flood a failure message.
        SCOPED_TRACE(name + " " + arguments.dump().substr(0, 200));
        EXPECT_TRUE(IsError(command(name, arguments), ErrorCode::InvalidParams));
    }
    // The command line passes the console's refusal on.
    const OperatorConsole::Result cli = Operate({"gift", player.playerId, "0"});
    EXPECT_FALSE(cli.ok);
    // The form is complete here, so the answer has to be the reason for the refusal and not the
    // usage text.
    EXPECT_NE(cli.text.find("at least 1"), std::string::npos) << cli.text;
    // Read before the accepted commands run, since those do write to the player and to the title
    // data.
    const nlohmann::json data = Ok("/Client/GetUserData", nlohmann::json::object(), player.ticket);
    EXPECT_TRUE(data["Data"].empty()) << data.dump();
    // The listing is itself text holding a JSON object; "{}" shows that no refused SetTitleData
    // left a key behind.
    EXPECT_EQ(BodyOf(command("ListTitleData", nlohmann::json::object()))["data"]["text"], "{}");

    // One chip and a bonus of 0 are the smallest values allowed, the counterparts of the refused 0
    // and -1. TableMinBets passes with four tables where AtlanticCity alone was refused.
    const std::vector<std::pair<std::string, nlohmann::json>> accepted = {
        {"Gift", gift("1")},
        {"Gift", gift(2)},
        {"Offer", offer(R"({"pack":"liveops_0_99","bonus":0})")},
        {"SetTitleData",
         title("TableMinBets", R"({"AtlanticCity":5,"LasVegas":10,"Macau":25,"Monaco":100})")},
        {"SetTitleData", title("Notes", "free text for the team")},
    };
    for (const auto& [name, arguments] : accepted) {
        const CloudResponse response = command(name, arguments);
        EXPECT_EQ(response.status, 200) << name << ": " << response.body;
    }
    // Gifts add up: 1 sent as text and 2 sent as a number give "3". A gift that replaced the one
    // before would give "2".
    EXPECT_EQ(Ok("/Client/GetUserData", {{"Keys", {"GrabEvent_FreeCoins"}}},
                 player.ticket)["Data"]["GrabEvent_FreeCoins"]["Value"],
              "3");
}

TEST_P(CloudConformance, OperatorCallsOverTheNetworkNeedTheOperatorKey) {
    SKIP_WITHOUT_SUITE_SETTINGS();
    const Player player = NewPlayer();
    // The key is a parameter here, so that the same gift can be sent with wrong keys and with the
    // right one.
    const auto call = [&](const std::string& key, const std::string& command,
                          const nlohmann::json& arguments) {
        CloudRequest request;
        request.path = "/Operator/" + command;
        request.body = arguments.dump();
        request.operatorKey = key;
        return endpoint->Call(request);
    };
    const nlohmann::json gift = {{"PlayerId", player.playerId}, {"Chips", "700"}};
    EXPECT_TRUE(IsError(call("", "Gift", gift), ErrorCode::NotAuthorized));
    // The right key with one character more would pass a comparison that looked only at the first
    // characters.
    EXPECT_TRUE(IsError(call(operatorKey + "x", "Gift", gift), ErrorCode::NotAuthorized));
    EXPECT_TRUE(IsError(call(player.ticket, "Gift", gift), ErrorCode::NotAuthorized));
    // With the right key the call gets further and fails for its own reasons, a bad argument and
    // then an unknown command. This shows that the refusals above were about the key.
    EXPECT_TRUE(IsError(call(operatorKey, "Gift", {{"PlayerId", player.playerId}, {"Chips", 0}}),
                        ErrorCode::InvalidParams));
    EXPECT_TRUE(IsError(call(operatorKey, "Grant", gift), ErrorCode::NotFound));
    const CloudResponse given =
        call(operatorKey, "Gift", {{"PlayerId", player.playerId}, {"Chips", 700}});
    EXPECT_EQ(given.status, 200) << given.body;
    // Exactly 700 also proves that the refused gifts of the same size were not stored; one of them
    // slipping through would make it 1400.
    EXPECT_EQ(Ok("/Client/GetUserData", {{"Keys", {"GrabEvent_FreeCoins"}}},
                 player.ticket)["Data"]["GrabEvent_FreeCoins"]["Value"],
              "700");
    const CloudResponse shown = call(operatorKey, "Player", {{"Player", player.playerId}});
    ASSERT_EQ(shown.status, 200) << shown.body;
    EXPECT_NE(BodyOf(shown)["data"].value("text", "").find(player.playerId), std::string::npos);

    // A service without an operator key file takes no operator call at all.
    const std::unique_ptr<CloudEndpoint> closed = EndpointWith({{"operatorKeyFile", ""}});
    CloudRequest request;
    request.path = "/Operator/ListTitleData";
    request.body = "{}";
    // This is the key the other endpoint accepted, so the refusal is down to how this endpoint was
    // set up.
    request.operatorKey = operatorKey;
    EXPECT_TRUE(IsError(closed->Call(request), ErrorCode::NotAuthorized));
}

}  // namespace
}  // namespace paigow::cloud::test
