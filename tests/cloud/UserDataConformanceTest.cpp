/*
 * Checks how the cloud service keeps a player's data: the save and its version, the keys a client
 * may write, the wall between players, and the gifts and offers operators leave. The tests are
 * parameterized, so each runs once for every parameter the suite is instantiated with. Each makes
 * its own players, so none depends on what another left behind. Client calls go through Ok when
 * they should succeed, or through Post and IsError when a certain refusal is expected, while
 * Operate acts as the operator. DataVersion runs through many of them: it counts changes to the
 * save, not to the operators' events.
 */
#include "cloud/ConformanceSuite.h"

namespace paigow::cloud::test {
namespace {

// An empty object on purpose: a default-constructed json is null, which is a different request
// body.
const nlohmann::json NoBody = nlohmann::json::object();

// A missing version reads as -1, which no test here expects, so it fails the comparison instead of
// passing for the 0 of a new player.
std::int64_t VersionOf(const nlohmann::json& data) {
    return data.value("DataVersion", std::int64_t{-1});
}

// The steps share one player and build on each other, so reordering or inserting one shifts the
// versions expected after it.
TEST_P(CloudConformance, TheSaveRoundTripsAndItsVersionCountsChangingWrites) {
    const Player player = NewPlayer();
    EXPECT_EQ(VersionOf(Ok("/Client/GetUserData", NoBody, player.ticket)), 0);
    struct Step {
        const char* what;
        nlohmann::json update;
        std::int64_t version;
    };
    // The version counts writes that change something, not keys: the first upload sets three keys
    // and goes from 0 to 1. Repeating a value, removing an absent key and sending nothing leave it
    // alone, so the seven steps give 1, 1, 2, 3, 3, 4, 4. Null in Data and a name in KeysToRemove
    // are two ways to remove a key.
    const std::vector<Step> steps = {
        {"the first upload",
         {{"Data",
           {{"SaveData", R"({"MONEY":"1500","PLAYED_HANDS":"3"})"},
            {"LastSaved", "03/01/2026 12:00:00"},
            {"backend_version", "1"}}}},
         1},
        {"the same values again",
         {{"Data", {{"SaveData", R"({"MONEY":"1500","PLAYED_HANDS":"3"})"}}}},
         1},
        {"a new balance", {{"Data", {{"SaveData", R"({"MONEY":"900","PLAYED_HANDS":"4"})"}}}}, 2},
        {"a key removed by null", {{"Data", {{"backend_version", nullptr}}}}, 3},
        {"an absent key removed", {{"KeysToRemove", {"backend_version"}}}, 3},
        {"a key removed by name", {{"KeysToRemove", {"LastSaved"}}}, 4},
        {"nothing", NoBody, 4},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        EXPECT_EQ(VersionOf(Ok("/Client/UpdateUserData", step.update, player.ticket)),
                  step.version);
    }
    const nlohmann::json all = Ok("/Client/GetUserData", NoBody, player.ticket);
    EXPECT_EQ(VersionOf(all), 4);
    // The steps removed backend_version and LastSaved, so SaveData alone is left. The test stops
    // here on a mismatch, as the lines below look inside that entry.
    ASSERT_EQ(all["Data"].size(), 1u) << all.dump();
    EXPECT_EQ(all["Data"]["SaveData"]["Value"], R"({"MONEY":"900","PLAYED_HANDS":"4"})");
    EXPECT_EQ(all["Data"]["SaveData"]["Permission"], "Private");
    // The moment of the write is not known beforehand, so it is only required to parse.
    EXPECT_NO_FATAL_FAILURE(ParseIso(all["Data"]["SaveData"].value("LastUpdated", "")));
    // A known key that is not stored is left out of the answer; asking for it is no error.
    const nlohmann::json one = Ok("/Client/GetUserData", {{"Keys", {"LastSaved"}}}, player.ticket);
    EXPECT_TRUE(one["Data"].empty()) << one.dump();
}

TEST_P(CloudConformance, ClientWritesBeyondTheSaveAreRefusedWhole) {
    const Player player = NewPlayer();
    // These values differ from the "lost" used in the refused updates, so a write that was applied
    // in part would show at the end.
    const nlohmann::json save = {{"Data", {{"SaveData", "kept"}, {"LastSaved", "then"}}}};
    Ok("/Client/UpdateUserData", save, player.ticket);
    struct Case {
        const char* what;
        nlohmann::json update;
        ErrorCode refusal;
    };
    // KeyNotWritable is for the operators' keys, which a client may remove but not set; unknown
    // keys and malformed values or lists give InvalidParams. Some cases put a valid key beside the
    // bad one, to show that the good half is not stored either. The last value is 64 * 1024 + 1 =
    // 65537 characters long.
    const std::vector<Case> cases = {
        {"a gift set by a client",
         {{"Data", {{"GrabEvent_FreeCoins", "100000000"}}}},
         ErrorCode::KeyNotWritable},
        {"an offer set by a client",
         {{"Data", {{"GrabEvent_SpecialOffer", "liveops_99_99;900;1"}}}},
         ErrorCode::KeyNotWritable},
        {"a gift set beside a valid save",
         {{"Data", {{"SaveData", "lost"}, {"GrabEvent_FreeCoins", "5"}}}},
         ErrorCode::KeyNotWritable},
        {"a key the game does not keep",
         {{"Data", {{"MONEY", "99999999"}}}},
         ErrorCode::InvalidParams},
        {"an unknown key beside a valid save",
         {{"Data", {{"LastSaved", "lost"}, {"Admin", "1"}}}},
         ErrorCode::InvalidParams},
        {"an unknown key removed", {{"KeysToRemove", {"Anything"}}}, ErrorCode::InvalidParams},
        {"a number for a value", {{"Data", {{"SaveData", 5}}}}, ErrorCode::InvalidParams},
        {"an object for a value",
         {{"Data", {{"SaveData", {{"MONEY", "1"}}}}}},
         ErrorCode::InvalidParams},
        {"Data as a list", {{"Data", {"SaveData"}}}, ErrorCode::InvalidParams},
        {"a key set and removed",
         {{"Data", {{"SaveData", "x"}}}, {"KeysToRemove", {"SaveData"}}},
         ErrorCode::InvalidParams},
        {"a value over the limit",
         {{"Data", {{"SaveData", std::string(64 * 1024 + 1, 'x')}}}},
         ErrorCode::DataTooLarge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(IsError(Post("/Client/UpdateUserData", c.update, player.ticket), c.refusal));
    }
    const nlohmann::json after = Ok("/Client/GetUserData", NoBody, player.ticket);
    // Still the version of the first upload: eleven refused updates neither changed the data nor
    // counted as writes.
    EXPECT_EQ(VersionOf(after), 1);
    EXPECT_EQ(after["Data"]["SaveData"]["Value"], "kept");
    EXPECT_EQ(after["Data"]["LastSaved"]["Value"], "then");
    EXPECT_EQ(after["Data"].size(), 2u);
}

// Every refused request carries the caller's own valid ticket and names the other player in its
// body. It must be refused, not quietly answered for the caller.
TEST_P(CloudConformance, NoCallReadsOrWritesForAnotherPlayer) {
    const Player caller = NewPlayer();
    const Player other = NewPlayer();
    Ok("/Client/UpdateUserData", {{"Data", {{"SaveData", "theirs"}}}}, other.ticket);
    // Here the id sits one level down, inside FunctionParameter, so a check of the top-level
    // fields alone would miss it.
    const auto function = [&](const char* name) {
        return nlohmann::json{{"FunctionName", name},
                              {"FunctionParameter", {{"playerID", other.playerId}}}};
    };
    struct Case {
        std::string path;
        nlohmann::json body;
    };
    // The id appears as PlayFabId, playerID and PlayerId, and each spelling must be caught.
    // GetTitleData is refused as well.
    const std::vector<Case> cases = {
        {"/Client/GetUserData", {{"PlayFabId", other.playerId}}},
        {"/Client/GetUserData", {{"PlayFabId", other.playerId}, {"Keys", {"SaveData"}}}},
        {"/Client/UpdateUserData",
         {{"PlayFabId", other.playerId}, {"Data", {{"SaveData", "overwritten"}}}}},
        {"/Client/UpdateUserData", {{"playerID", other.playerId}, {"KeysToRemove", {"SaveData"}}}},
        {"/Client/GetAccountInfo", {{"PlayFabId", other.playerId}}},
        {"/Client/UpdateUserTitleDisplayName",
         {{"PlayFabId", other.playerId}, {"DisplayName", "Hijacked"}}},
        {"/Client/GetTitleData", {{"PlayerId", other.playerId}}},
        {"/CloudScript/ExecuteFunction", function("GetPurchaseSegment")},
        {"/CloudScript/ExecuteFunction", function("SetDeleteAccountFlag")},
        {"/CloudScript/ExecuteFunction",
         {{"FunctionName", "GetPurchaseSegment"}, {"PlayFabId", other.playerId}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path + " " + c.body.dump());
        EXPECT_TRUE(IsError(Post(c.path, c.body, caller.ticket), ErrorCode::NotAuthorized));
    }
    // A refusal could still come after a write, so the other player's data is read back with their
    // own ticket. Version 1 is their single upload.
    const nlohmann::json theirs = Ok("/Client/GetUserData", NoBody, other.ticket);
    EXPECT_EQ(theirs["Data"]["SaveData"]["Value"], "theirs");
    EXPECT_EQ(VersionOf(theirs), 1);
    // This player never set a name, so any DisplayName here would have come from the refused
    // rename.
    EXPECT_FALSE(
        Ok("/Client/GetAccountInfo", NoBody, other.ticket)["AccountInfo"]["TitleInfo"].contains(
            "DisplayName"));
    // Naming oneself is fine.
    Ok("/Client/GetUserData", {{"PlayFabId", caller.playerId}}, caller.ticket);
}

TEST_P(CloudConformance, AGiftFromTheOperatorIsReadConsumedAndGone) {
    const Player player = NewPlayer();
    // Saving first brings the version to 1, which the gift and its removal must then leave as it
    // is.
    Ok("/Client/UpdateUserData", {{"Data", {{"SaveData", "save"}}}}, player.ticket);
    const OperatorConsole::Result gift = Operate({"gift", player.playerId, "5000"});
    ASSERT_TRUE(gift.ok) << gift.text;

    const nlohmann::json grabbed =
        Ok("/Client/GetUserData", {{"Keys", {"GrabEvent_FreeCoins"}}}, player.ticket);
    EXPECT_EQ(grabbed["Data"]["GrabEvent_FreeCoins"]["Value"], "5000");
    // The gift is not a newer save: the game's conflict check must not see it.
    EXPECT_EQ(VersionOf(grabbed), 1);

    // Removing a save key counts as a change, but removing a gift does not: the version stays 1
    // although the stored data did change.
    EXPECT_EQ(VersionOf(Ok("/Client/UpdateUserData", {{"Data", {{"GrabEvent_FreeCoins", nullptr}}}},
                           player.ticket)),
              1);
    EXPECT_TRUE(
        Ok("/Client/GetUserData", {{"Keys", {"GrabEvent_FreeCoins"}}}, player.ticket)["Data"]
            .empty());
    // Consuming it twice changes nothing more.
    Ok("/Client/UpdateUserData", {{"KeysToRemove", {"GrabEvent_FreeCoins"}}}, player.ticket);
    const OperatorConsole::Result events = Operate({"events", player.playerId});
    ASSERT_TRUE(events.ok) << events.text;
    const nlohmann::json log = nlohmann::json::parse(events.text);
    std::vector<std::string> kinds;
    // The log may hold events of other kinds, so only those about gifts are compared, in the order
    // the log gives them.
    for (const nlohmann::json& event : log) {
        if (event["kind"] == "gift_set" || event["kind"] == "gift_consumed") {
            kinds.push_back(event["kind"]);
        }
    }
    // Two removals were sent but one gift_consumed is expected: removing a gift that is already
    // gone logs nothing.
    EXPECT_EQ(kinds, (std::vector<std::string>{"gift_set", "gift_consumed"}));
}

// Both gifts live under one key as a single sum, 5000 + 250 = 5250, kept as text. Offers behave
// differently: a newer one replaces the older.
TEST_P(CloudConformance, GiftsNotYetCollectedAddUp) {
    const Player player = NewPlayer();
    ASSERT_TRUE(Operate({"gift", player.playerId, "5000"}).ok);
    ASSERT_TRUE(Operate({"gift", player.playerId, "250"}).ok);
    EXPECT_EQ(Ok("/Client/GetUserData", {{"Keys", {"GrabEvent_FreeCoins"}}},
                 player.ticket)["Data"]["GrabEvent_FreeCoins"]["Value"],
              "5250");
}

// The game shows a gift for what its removal took, never for what an
// earlier read said: a gift that grew in between is paid whole, and of two
// devices consuming one gift only one is told it took anything.
TEST_P(CloudConformance, ConsumingAnOperatorEventAnswersWhatItTook) {
    const Player player = NewPlayer();
    const Player stranger = NewPlayer();
    ASSERT_TRUE(Operate({"gift", player.playerId, "5000"}).ok);
    ASSERT_TRUE(
        Operate({"offer", player.playerId, R"({"pack":"liveops_9_99","bonus":10,"id":3})"}).ok);
    // The device reads 5000 here and the operator adds 250 before the removal, so an answer based
    // on this read would be 250 short.
    const nlohmann::json seen =
        Ok("/Client/GetUserData", {{"Keys", {"GrabEvent_FreeCoins"}}}, player.ticket);
    ASSERT_EQ(seen["Data"]["GrabEvent_FreeCoins"]["Value"], "5000");
    ASSERT_TRUE(Operate({"gift", player.playerId, "250"}).ok);

    struct Step {
        const char* what;
        nlohmann::json update;
        nlohmann::json consumed;
    };
    // Consumed maps each removed event to the value it held. It must be present even when nothing
    // was taken, because null does not equal the empty object expected here. The offer case also
    // shows that a save in the same update is not listed.
    const std::vector<Step> steps = {
        {"the gift, grown since it was read",
         {{"Data", {{"GrabEvent_FreeCoins", nullptr}}}},
         {{"GrabEvent_FreeCoins", "5250"}}},
        {"the same gift again", {{"Data", {{"GrabEvent_FreeCoins", nullptr}}}}, nlohmann::json::object()},
        {"the offer beside a save",
         {{"Data", {{"SaveData", "save"}}}, {"KeysToRemove", {"GrabEvent_SpecialOffer"}}},
         {{"GrabEvent_SpecialOffer", "liveops_9_99;10;3"}}},
        {"a save alone", {{"Data", {{"SaveData", "newer"}}}}, nlohmann::json::object()},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        EXPECT_EQ(Ok("/Client/UpdateUserData", step.update, player.ticket)["Consumed"],
                  step.consumed);
    }
    // Another player's removal never reaches this player's gift.
    ASSERT_TRUE(Operate({"gift", player.playerId, "7"}).ok);
    // The stranger's removal succeeds but takes nothing, since the key is looked up among their
    // own data.
    EXPECT_EQ(Ok("/Client/UpdateUserData", {{"KeysToRemove", {"GrabEvent_FreeCoins"}}},
                 stranger.ticket)["Consumed"],
              nlohmann::json::object());
    // The gift is still there for its owner. It is "7" and not "5257": once consumed, a gift no
    // longer counts towards the next one.
    EXPECT_EQ(Ok("/Client/UpdateUserData", {{"KeysToRemove", {"GrabEvent_FreeCoins"}}},
                 player.ticket)["Consumed"],
              (nlohmann::json{{"GrabEvent_FreeCoins", "7"}}));
}

TEST_P(CloudConformance, AnOfferReachesTheGameAsItsPackText) {
    const Player player = NewPlayer();
    ASSERT_TRUE(
        Operate({"offer", player.playerId, R"({"pack":"liveops_4_99","bonus":25,"id":7})"}).ok);
    // The operator's JSON is flattened to pack, bonus and id, joined by semicolons; a whole bonus
    // is written without decimals.
    EXPECT_EQ(Ok("/Client/GetUserData", {{"Keys", {"GrabEvent_SpecialOffer"}}},
                 player.ticket)["Data"]["GrabEvent_SpecialOffer"]["Value"],
              "liveops_4_99;25;7");
    // A newer offer replaces it.
    ASSERT_TRUE(
        Operate({"offer", player.playerId, R"({"pack":"liveops_99_99","bonus":1.5,"id":8})"}).ok);
    // The bonus keeps its fraction, and nothing of the first offer remains.
    EXPECT_EQ(Ok("/Client/GetUserData", {{"Keys", {"GrabEvent_SpecialOffer"}}},
                 player.ticket)["Data"]["GrabEvent_SpecialOffer"]["Value"],
              "liveops_99_99;1.5;8");
    Ok("/Client/UpdateUserData", {{"KeysToRemove", {"GrabEvent_SpecialOffer"}}}, player.ticket);
    // Reads without a key filter, so it also shows that the offers left no other entry behind.
    EXPECT_TRUE(Ok("/Client/GetUserData", NoBody, player.ticket)["Data"].empty());
}

}  // namespace
}  // namespace paigow::cloud::test
