/*
 * Exercises title data, display names and account info through the client endpoints, once for each
 * parameter the suite is instantiated with. Every test creates its own player and sends that
 * player's ticket, while settings and lookups on the operator's side go through Operate. Several
 * checks write on one side and read on the other, so they cover the shared storage as well as the
 * single replies.
 */
#include "cloud/ConformanceSuite.h"

namespace paigow::cloud::test {
namespace {

// An explicit empty object, since a default-constructed json value would be null.
const nlohmann::json NoBody = nlohmann::json::object();
// Title data values are strings, even when they hold JSON, so the reply is compared with this
// exact text.
constexpr const char* Bucket =
    R"({"shopPosition":1,"smallBucketMaxValue":250000,"mediumBucketMaxValue":1500000,)"
    R"("bigBucketMaxValue":15000000,"minValue":1000,"fillRateMax":50,"fillRateMin":4})";

TEST_P(CloudConformance, TitleDataShowsClientsTheirKeysOnly) {
    const Player player = NewPlayer();
    const std::vector<std::vector<std::string>> sets = {
        {"title-data", "set", "StartingBalance", "500000"},
        {"title-data", "set", "Bucket_Settings", Bucket},
        {"title-data", "set", "AppleJWT", "secret-client-jwt", "--internal"},
        {"title-data", "set", "SegmentThresholds",
         R"({"Minnow":1,"SuperMinnow":2,"Whale":3,"SuperWhale":4,"MegaWhale":5})", "--internal"},
        {"title-data", "set", "TwoHourBonus", "100000", "--internal"},
    };
    for (const std::vector<std::string>& set : sets) {
        const OperatorConsole::Result result = Operate(set);
        EXPECT_TRUE(result.ok) << set[2] << ": " << result.text;
    }
    const nlohmann::json all = Ok("/Client/GetTitleData", NoBody, player.ticket);
    // Comparing the whole object makes any extra key fail, so the three keys set with --internal
    // must be absent.
    EXPECT_EQ(all["Data"],
              (nlohmann::json{{"StartingBalance", "500000"}, {"Bucket_Settings", Bucket}}));
    // Asking for internal keys by name is not an error: the request succeeds and simply leaves
    // them out.
    const nlohmann::json asked =
        Ok("/Client/GetTitleData", {{"Keys", {"AppleJWT", "SegmentThresholds", "StartingBalance"}}},
           player.ticket);
    EXPECT_EQ(asked["Data"], (nlohmann::json{{"StartingBalance", "500000"}}));

    const OperatorConsole::Result listed = Operate({"title-data", "list"});
    ASSERT_TRUE(listed.ok) << listed.text;
    const nlohmann::json listing = nlohmann::json::parse(listed.text);
    // Counts exactly the five keys set above, so the test needs a backend that starts without
    // title data.
    EXPECT_EQ(listing.size(), 5u);
    EXPECT_FALSE(listing["TwoHourBonus"]["clientVisible"].get<bool>());
    EXPECT_EQ(listed.text.find("secret-client-jwt"), std::string::npos) << listed.text;
}

TEST_P(CloudConformance, DisplayNamesAreCheckedAndKept) {
    const Player player = NewPlayer();
    struct Case {
        nlohmann::json name;
        std::optional<std::string> kept;  // none: refused
    };
    // Length is judged after trimming: "   ab   " is eight characters but only two remain, so it
    // is refused. Twenty-five characters are kept and twenty-six refused. Markup, control
    // characters and values that are not strings are refused too.
    const std::vector<Case> cases = {
        {"Player #" + player.playerId, "Player #" + player.playerId},
        {"  Ann L  ", "Ann L"},
        {"Zoë", "Zoë"},
        {"ab", std::nullopt},
        {"   ab   ", std::nullopt},
        {std::string(26, 'x'), std::nullopt},
        {std::string(25, 'x'), std::string(25, 'x')},
        {"<b>Bold</b>", std::nullopt},
        {"Tab\tName", std::nullopt},
        {"Bell\x07", std::nullopt},
        {"Next\u0085Line", std::nullopt},
        {12345, std::nullopt},
        {nullptr, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.dump());
        const CloudResponse response =
            Post("/Client/UpdateUserTitleDisplayName", {{"DisplayName", c.name}}, player.ticket);
        if (c.kept) {
            EXPECT_EQ(response.status, 200) << response.body;
            EXPECT_EQ(BodyOf(response)["data"]["DisplayName"], *c.kept);
        } else {
            EXPECT_TRUE(IsError(response, ErrorCode::InvalidParams));
        }
    }
    // The 25-character name was the last one accepted; the refused names after it must not have
    // replaced it.
    EXPECT_EQ(Ok("/Client/GetAccountInfo", NoBody,
                 player.ticket)["AccountInfo"]["TitleInfo"]["DisplayName"],
              std::string(25, 'x'));
    const OperatorConsole::Result found = Operate({"player", std::string(25, 'x')});
    ASSERT_TRUE(found.ok) << found.text;
    EXPECT_NE(found.text.find(player.playerId), std::string::npos);
}

TEST_P(CloudConformance, AccountInfoIsTheCallersOwn) {
    const Player player = NewPlayer();
    const nlohmann::json info = Ok("/Client/GetAccountInfo", NoBody, player.ticket)["AccountInfo"];
    EXPECT_EQ(info["PlayFabId"], player.playerId);
    EXPECT_FALSE(info.contains("FacebookInfo"));
    // Compares parsed times, so the two fields may differ in how they are written.
    EXPECT_EQ(ParseIso(info.value("Created", "")),
              ParseIso(info["TitleInfo"].value("Created", "")));
}

}  // namespace
}  // namespace paigow::cloud::test
