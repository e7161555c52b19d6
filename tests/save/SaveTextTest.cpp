/*
 * Pins down how the synced player preferences become the one text a save is stored as, and how
 * that text is read back. The registry fixes which keys are saved and in what order. The local
 * serializer collects the keys present in a store into a SaveDictionary, at once or spread over
 * frames, and the dictionary serializer turns that into text and back. Reading depends on the
 * backend version of the record, since texts of version "1" hold no escapes. Tables cover known
 * odd cases, and random saves and texts with fixed seeds add to them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "cards/CardBack.h"
#include "engine/Clock.h"
#include "engine/HeadlessDriver.h"
#include "engine/MemoryKeyValueStore.h"
#include "engine/SequenceScheduler.h"
#include "save/LocalSaveSerializer.h"
#include "save/PlayerPrefKeys.h"
#include "save/PlayerPrefKeysNotSync.h"
#include "save/PlayfabDictionarySerializer.h"

namespace paigow::save {
namespace {

using Serializer = PlayfabDictionarySerializer;

// The keys as the saves already kept were written, spelt out by hand: a key
// renamed (its misspelling included) or given another kind would no longer
// read those saves, and one moved would change the text every save is
// written as.
TEST(PlayerPrefKeysTest, RegistryIsExactlyTheKeysStoredSavesUse) {
    using Kind = PlayerPrefKind;
    struct Expected {
        std::string_view name;
        PlayerPrefKind kind;
        bool conflictResolutionUseLocal;
    };
    // Compared by position, so a new key goes in here at the same place as in the registry, and
    // both counts of 44 below rise with it.
    static constexpr Expected expected[] = {
        {"ACCOUNT_DELETED", Kind::Int, false},
        {"USER_COUNTRY", Kind::String, false},
        {"FIRST_START_DATE", Kind::String, false},
        {"MONEY", Kind::String, false},
        {"GAME_SPEED", Kind::Float, false},
        {"MUSIC_VOLUME", Kind::Float, false},
        {"PLAY_TABLE_MUSIC", Kind::Int, false},
        {"SOUND_VOLUME", Kind::Float, false},
        {"VOICE_ON", Kind::Int, false},
        {"NOTIFICATIONS_ON", Kind::Int, false},
        {"HAPTIC_FEEDBACK_ON", Kind::Int, false},
        {"AUTO_REBET_ON", Kind::Int, false},
        {"FRIEND_CHALLANGES_ON", Kind::Int, false},
        {"FACEBOOK_LOGIN_REWARD_CLAIMED", Kind::Int, false},
        {"FIRST_PURCHASE_DONE", Kind::Int, false},
        {"PLAYED_HANDS", Kind::Int, false},
        {"PLAYED_SESSIONS", Kind::Int, false},
        {"LAST_AD_SHOWED", Kind::Int, false},
        {"CLAIMED_FREE_BONUSES", Kind::Int, false},
        {"FREE_COINS_TIMESTAMP", Kind::String, false},
        {"NEXT_LIMITED_AD_TIMER", Kind::String, false},
        {"HAS_SEEN_STARTER_DEAL", Kind::Int, false},
        {"HAS_PURCHASED_LAST_DEAL", Kind::Int, false},
        {"LAST_TIME_SPECIAL_DEAL", Kind::String, false},
        {"LAST_ACTIVE_DEAL", Kind::String, false},
        {"LAST_TIME_REVIEW_PROMPT_SHOWN", Kind::Int, false},
        {"REVIEW_PROMPTED_SHOWED", Kind::Int, false},
        {"LIFE_TIME_REVENUE", Kind::String, false},
        {"USER_EU", Kind::Int, false},
        {"GDPR", Kind::String, false},
        {"LIVE_OPS_PACK_START_DATE", Kind::String, false},
        {"CURRENT_LIVE_OPS_PACK", Kind::String, false},
        {"HAS_SEEN_LIVE_OPS_DEAL", Kind::Int, false},
        {"BUCKET_MAXED_OUT_TIMESTAMP", Kind::String, false},
        {"BUCKET_NOTIFICATION_TIMESTAMP", Kind::String, false},
        {"GOLDEN_BUCKET_VALUE", Kind::String, false},
        {"LOCAL_PURCHASE_SEGMENT", Kind::String, false},
        {"SELECTED_TABLE", Kind::Int, false},
        {"HIGHEST_BET_PLAYED", Kind::String, false},
        {"PLAY_BET", Kind::String, false},
        {"FORTUNE_BONUS_BET", Kind::String, false},
        {"ACE_HIGH_BONUS_BET", Kind::String, false},
        {"LAST_BANKER_CHIP_POSITION", Kind::Int, false},
        {"HAS_RECEIVED_STARTING_BALANCE", Kind::Int, false},
    };
    static_assert(std::size(expected) == 44);
    // ASSERT ends the test on a wrong size, so the loop cannot index the registry past its end.
    ASSERT_EQ(PlayerPrefKeys::Registry.size(), 44u);
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const PlayerPrefKey& key = PlayerPrefKeys::Registry[i];
        EXPECT_EQ(key.name, expected[i].name) << "entry " << i;
        EXPECT_EQ(key.kind, expected[i].kind) << "entry " << i << " " << expected[i].name;
        EXPECT_EQ(key.conflictResolutionUseLocal, expected[i].conflictResolutionUseLocal)
            << "entry " << i << " " << expected[i].name;
    }
}

TEST(PlayerPrefKeysTest, RegistryHoldsTheSyncedKeysByKindAndNoDeviceKey) {
    // 19, 3 and 22 add up to the 44 registry entries; a key added to the registry changes one of
    // these counts too.
    EXPECT_EQ(LocalSaveSerializer::GetMembers<StringPlayerPrefAttribute>().size(), 19u);
    EXPECT_EQ(LocalSaveSerializer::GetMembers<FloatPlayerPrefAttribute>().size(), 3u);
    EXPECT_EQ(LocalSaveSerializer::GetMembers<IntPlayerPrefAttribute>().size(), 22u);
    EXPECT_TRUE(LocalSaveSerializer::GetMembers<ConflictResolutionUseLocal>().empty());
    // Within a kind the keys keep registry order. PLAY_TABLE_MUSIC, an int, stands between
    // MUSIC_VOLUME and SOUND_VOLUME there and is left out here.
    EXPECT_EQ(LocalSaveSerializer::GetMembers<FloatPlayerPrefAttribute>(),
              (std::vector<std::string_view>{"GAME_SPEED", "MUSIC_VOLUME", "SOUND_VOLUME"}));

    // A set drops duplicates, so a name registered twice would leave it smaller than the registry.
    std::set<std::string_view> names;
    for (const auto& key : PlayerPrefKeys::Registry) names.insert(key.name);
    EXPECT_EQ(names.size(), PlayerPrefKeys::Registry.size());

    // Keys that belong to the device alone must stay unknown to the registry, or saves would carry
    // them along.
    for (const std::string_view deviceKey :
         {PlayerPrefKeysNotSync::APPLE_SIGN_IN_USER_ID, PlayerPrefKeysNotSync::APPLE_SIGN_MAIL,
          PlayerPrefKeysNotSync::FACEBOOK_LOGGED, PlayerPrefKeysNotSync::DEBUG_HIDE_ADS,
          PlayerPrefKeysNotSync::APPLE_SIGN_ID_TOKEN, cards::CardBack::Key}) {
        EXPECT_EQ(PlayerPrefKeys::Find(deviceKey), nullptr) << deviceKey;
    }
}

// A store with one key of every kind, written out of save order.
struct SerializerFixture : ::testing::Test {
    engine::MemoryKeyValueStore store;
    // Six of these keys are synced. ACCOUNT_DELETED holds 0 and still appears in someKeysText,
    // because a key is saved when it is present, whatever its value.
    void FillSomeKeys() {
        store.SetInt(PlayerPrefKeys::ACCOUNT_DELETED, 0);
        store.SetFloat(PlayerPrefKeys::SOUND_VOLUME, 0.5f);
        store.SetString(PlayerPrefKeys::MONEY, "1500");
        store.SetFloat(PlayerPrefKeys::GAME_SPEED, 1.0f);
        store.SetInt(PlayerPrefKeys::SELECTED_TABLE, 1);
        store.SetString(PlayerPrefKeys::USER_COUNTRY, "DE");
        store.SetInt(PlayerPrefKeysNotSync::FACEBOOK_LOGGED, 1);  // device only
        store.SetInt(cards::CardBack::Key, 3);                    // device only
    }
    // Numbers are quoted like strings, with 1.0f written as "1" and 0.5f as "0.5". USER_COUNTRY
    // comes before MONEY although MONEY was set first: registry order counts, not the order of
    // writing.
    static constexpr const char* someKeysText =
        R"({"USER_COUNTRY":"DE","MONEY":"1500","GAME_SPEED":"1","SOUND_VOLUME":"0.5",)"
        R"("ACCOUNT_DELETED":"0","SELECTED_TABLE":"1"})";
};

TEST_F(SerializerFixture, SaveHoldsPresentSyncedKeysStringsThenFloatsThenInts) {
    // An empty store gives an empty dictionary, and that is written as an empty text, not as "{}".
    EXPECT_TRUE(LocalSaveSerializer::SerializeLocalSave(store).Empty());
    EXPECT_EQ(Serializer::SerializeJson(LocalSaveSerializer::SerializeLocalSave(store)), "");

    store.SetString(PlayerPrefKeys::MONEY, "1500");
    EXPECT_EQ(Serializer::SerializeJson(LocalSaveSerializer::SerializeLocalSave(store)),
              R"({"MONEY":"1500"})");

    FillSomeKeys();
    EXPECT_EQ(Serializer::SerializeJson(LocalSaveSerializer::SerializeLocalSave(store)),
              someKeysText);
}

// Steps frames as the app's loop does.
struct FrameLoop {
    engine::Clock clock;
    engine::SequenceScheduler scheduler{clock};
    // The clock moves before the scheduler steps, so a routine resumed in this step sees the count
    // of the frame it runs in. With the two swapped, finishedFrame in the next test would be one
    // lower.
    void Frame() {
        clock.Advance(1.0f / 60.0f);
        scheduler.Step();
    }
};

TEST_F(SerializerFixture, BatchedSaveReadsOnePresentKeyPerFrameAndMatchesTheDirectOne) {
    FillSomeKeys();
    FrameLoop loop;
    std::vector<SaveDictionary> finished;
    std::uint64_t finishedFrame = 0;
    // Start runs the routine up to its first wait, so USER_COUNTRY, the first present key in save
    // order, is read before this call returns. The other five follow one per frame, and the
    // dictionary is handed over on frame 6.
    loop.scheduler.Start(
        LocalSaveSerializer::SerializeLocalSaveRoutine(store, [&](SaveDictionary dict) {
            finished.push_back(std::move(dict));
            finishedFrame = loop.clock.FrameCount();
        }));
    // The first key is read at once; a key not reached yet is read at its
    // newer value, a key already read keeps the old one.
    store.SetString(PlayerPrefKeys::USER_COUNTRY, "FR");
    store.SetInt(PlayerPrefKeys::SELECTED_TABLE, 0);
    // Ten frames are more than the six needed, so a callback called twice would show up as a
    // second entry in finished.
    for (int i = 0; i < 10; ++i) loop.Frame();

    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(finishedFrame, 6u);  // six keys present: six frames
    EXPECT_EQ(*finished[0].Find("USER_COUNTRY"), "DE");
    EXPECT_EQ(*finished[0].Find("SELECTED_TABLE"), "0");
    EXPECT_EQ(Serializer::SerializeJson(finished[0]),
              R"({"USER_COUNTRY":"DE","MONEY":"1500","GAME_SPEED":"1","SOUND_VOLUME":"0.5",)"
              R"("ACCOUNT_DELETED":"0","SELECTED_TABLE":"0"})");
}

TEST_F(SerializerFixture, OverlappingBatchedSavesEachFinishWithTheirOwnDictionary) {
    FillSomeKeys();
    FrameLoop loop;
    std::vector<std::string> texts;
    auto collect = [&](SaveDictionary dict) { texts.push_back(Serializer::SerializeJson(dict)); };
    loop.scheduler.Start(LocalSaveSerializer::SerializeLocalSaveRoutine(store, collect));
    loop.Frame();
    // The second batch starts one frame into the first, so the two overlap for several frames. If
    // they shared a dictionary or a position, one text would come out mixed or short; both must be
    // complete.
    loop.scheduler.Start(LocalSaveSerializer::SerializeLocalSaveRoutine(store, collect));
    for (int i = 0; i < 10; ++i) loop.Frame();
    EXPECT_EQ(texts, (std::vector<std::string>{someKeysText, someKeysText}));
}

// The upload's path: the global runner of a running app carries the
// batching across a scene change.
TEST(LocalSaveSerializerTest, BatchedSaveOnTheGlobalRunnerSurvivesASceneChange) {
    engine::HeadlessDriver driver;
    // The scenes need no content; they exist so that LoadScene can replace one with the other
    // while the batch is under way.
    driver.RegisterScene("Lobby", [](engine::Scene&) {});
    driver.RegisterScene("Game", [](engine::Scene&) {});
    driver.LoadScene("Lobby");
    driver.Store().SetString(PlayerPrefKeys::MONEY, "1500");
    driver.Store().SetFloat(PlayerPrefKeys::GAME_SPEED, 0.5f);
    driver.Store().SetInt(PlayerPrefKeys::PLAYED_HANDS, 12);
    std::optional<std::string> text;
    LocalSaveSerializer::SerializeLocalSaveAsync(
        driver.GetContext(), [&](SaveDictionary dict) { text = Serializer::SerializeJson(dict); });
    // Three keys are present and one is read per frame, so nothing can have been handed over yet
    // and the scene change falls in the middle of the batch.
    EXPECT_FALSE(text.has_value());
    driver.LoadScene("Game");
    // Three keys need three frames. A batch tied to the Lobby scene would have ended with it, and
    // text would stay unset.
    driver.Step(3);
    EXPECT_EQ(text, R"({"MONEY":"1500","GAME_SPEED":"0.5","PLAYED_HANDS":"12"})");
}

TEST(PlayfabDictionarySerializerTest, ReadsTheSaveText) {
    struct Case {
        const char* text;
        SaveDictionary expected;
    };
    // No text is refused: what cannot be read as an entry is dropped and the rest is kept. A
    // quotation mark ends a value only where the text goes on as the format would, so in "a"b" the
    // inner mark is followed by b and stays part of the value.
    const Case cases[] = {
        {"", {}},
        {"SaveData", {}},
        {"{}", {}},
        {"{MONEY:1500}", {}},
        {R"({"MONEY":"1500","GAME_SPEED":"1"})", {{"MONEY", "1500"}, {"GAME_SPEED", "1"}}},
        {R"({"MONEY":""})", {{"MONEY", ""}}},
        {R"({"":""})", {{"", ""}}},
        // Commas, colons and braces alone inside a value are harmless.
        {R"({"GDPR":"a,b:c{d}","MONEY":"1"})", {{"GDPR", "a,b:c{d}"}, {"MONEY", "1"}}},
        {R"({"GDPR":"}","MONEY":"{"})", {{"GDPR", "}"}, {"MONEY", "{"}}},
        // Older saves wrote a quotation mark or a backslash as it was.
        {R"({"USER_COUNTRY":"a"b","MONEY":"1"})", {{"USER_COUNTRY", "a\"b"}, {"MONEY", "1"}}},
        {R"({"GDPR":"C:\path"})", {{"GDPR", "C:\\path"}}},
        // Escaped marks.
        {R"({"GDPR":"say \"hi\" \\o/"})", {{"GDPR", "say \"hi\" \\o/"}}},
        {R"({"A":"\",\"","B":"2"})", {{"A", "\",\""}, {"B", "2"}}},
        // Entries that are not key-value pairs are passed over.
        {R"({"A","B":"2"})", {{"B", "2"}}},
        {R"({"A"})", {}},
        // A repeated key keeps the last value.
        {R"({"A":"1","A":"2"})", {{"A", "2"}}},
        // A text cut short keeps what it has.
        {R"({"A":"1","B":"2)", {{"A", "1"}, {"B", "2"}}},
        {R"({"A":"1","B)", {{"A", "1"}}},
        {R"(junk{"A":"1"})", {{"A", "1"}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Serializer::DeserializeJson(c.text), c.expected) << c.text;
    }
}

// The same text read from a record of the earlier game ("1", or no version)
// and from a record of this game or a later one.
TEST(PlayfabDictionarySerializerTest, ReadsEscapesByTheBackendVersionOfTheRecord) {
    struct Case {
        const char* text;
        SaveDictionary unescaped;
        SaveDictionary escaped;
    };
    const Case cases[] = {
        // A value ending in a backslash.
        {R"({"A":"x\","B":"y"})", {{"A", "x\\"}, {"B", "y"}}, {{"A", "x\",\"B\":\"y"}}},
        {R"({"A":"x\"})", {{"A", "x\\"}}, {{"A", "x\"}"}}},
        // Escaped quotation marks and backslashes.
        {R"({"A":"say \"hi\"","B":"2"})",
         {{"A", "say \\\"hi\\\""}, {"B", "2"}},
         {{"A", "say \"hi\""}, {"B", "2"}}},
        {R"({"GDPR":"C:\\path"})", {{"GDPR", "C:\\\\path"}}, {{"GDPR", "C:\\path"}}},
        {R"({"K\"":"1"})", {{"K\\\"", "1"}}, {{"K\"", "1"}}},
        // An escaped quotation mark before a brace ends the value unescaped.
        {R"({"A":"a\"}","B":"2"})", {{"A", "a\\"}}, {{"A", "a\"}"}, {"B", "2"}}},
        // Texts without escapes read the same either way.
        {R"({"MONEY":"1500","GDPR":"a,b:c"})",
         {{"MONEY", "1500"}, {"GDPR", "a,b:c"}},
         {{"MONEY", "1500"}, {"GDPR", "a,b:c"}}},
        {R"({"USER_COUNTRY":"a"b","MONEY":"1"})",
         {{"USER_COUNTRY", "a\"b"}, {"MONEY", "1"}},
         {{"USER_COUNTRY", "a\"b"}, {"MONEY", "1"}}},
        {R"({"GDPR":"C:\path"})", {{"GDPR", "C:\\path"}}, {{"GDPR", "C:\\path"}}},
        {"", {}, {}},
    };
    for (const auto& c : cases) {
        for (const char* version : {"1", ""}) {
            EXPECT_EQ(Serializer::DeserializeJson(c.text, version), c.unescaped)
                << c.text << " version \"" << version << '"';
        }
        // Version "3" is not written by this code, yet it must be read with escapes, so the old
        // reading is not the fallback for an unfamiliar number.
        for (const char* version : {"2", "3"}) {
            EXPECT_EQ(Serializer::DeserializeJson(c.text, version), c.escaped)
                << c.text << " version \"" << version << '"';
        }
        // Leaving the version out differs from passing an empty one: the default reads escapes,
        // the empty string does not.
        EXPECT_EQ(Serializer::DeserializeJson(c.text), c.escaped) << c.text;
    }
}

TEST(PlayfabDictionarySerializerTest, TextsWrittenNowReadBackAtTheirBackendVersion) {
    // Stored records carry these numbers, so changing one would have their texts read by the wrong
    // rule.
    EXPECT_EQ(Serializer::BackendVersion, "2");
    EXPECT_EQ(Serializer::UnescapedBackendVersion, "1");
    // These values test the escapes where they matter. A ends in a backslash, which is doubled so
    // that the closing quotation mark still closes; the "} inside D would end the whole text early
    // if its mark were not escaped.
    const SaveDictionary save{{"A", "x\\"},  {"B", "say \"hi\""}, {"C", "\",\""},
                              {"D", "a\"}"}, {"E\"", "\\\\"},     {"MONEY", "1500"}};
    EXPECT_EQ(
        Serializer::DeserializeJson(Serializer::SerializeJson(save), Serializer::BackendVersion),
        save);
}

TEST(PlayfabDictionarySerializerTest, WritesEscapesOnlyForQuotationMarksAndBackslashes) {
    // The reader turns an empty text into an empty dictionary, so the round trip holds for a save
    // without keys as well.
    EXPECT_EQ(Serializer::SerializeJson({}), "");
    EXPECT_EQ(Serializer::SerializeJson({{"MONEY", "1500"}, {"GAME_SPEED", "1"}}),
              R"({"MONEY":"1500","GAME_SPEED":"1"})");
    // A comma or colon is written as it is: once the quotation marks in a value are escaped,
    // nothing in it can look like the end of an entry.
    EXPECT_EQ(Serializer::SerializeJson({{"GDPR", "a,b:c"}}), R"({"GDPR":"a,b:c"})");
    // Keys are escaped by the same rule as values, so K" is written as K\".
    EXPECT_EQ(Serializer::SerializeJson({{"K\"", "say \"hi\" \\"}}), R"({"K\"":"say \"hi\" \\"})");
}

// Values that are hard on the text form: every structural character, alone
// and in the sequences the reader looks for.
std::string RandomValue(std::mt19937& random) {
    // The last piece is built from a count and a character because the literal "\0" would convert
    // to an empty string, ending at its zero byte.
    static const std::vector<std::string> pieces = {
        "\"",  "\\",   ",", ":", "{", "}", "\":\"", "\",\"", "\"}",
        "{\"", "\\\"", "a", "1", ".", " ", "é",     "\n",    std::string(1, '\0')};
    std::string value;
    const int length = std::uniform_int_distribution<int>(0, 8)(random);
    for (int i = 0; i < length; ++i) {
        // About one draw in four adds a raw byte, so a value need not be valid UTF-8; the others
        // add a whole piece.
        if (random() % 4 == 0) {
            value.push_back(static_cast<char>(random() % 256));
        } else {
            value += pieces[random() % pieces.size()];
        }
    }
    return value;
}

TEST(PlayfabDictionarySerializerTest, AnySaveOfRegistryKeysReadsBackUnchanged) {
    // The fixed seed repeats the same rounds on each run. Another standard library may draw other
    // values, since shuffle and the distributions are not specified to the last number.
    std::mt19937 random(4242);
    for (int round = 0; round < 3000; ++round) {
        std::vector<PlayerPrefKey> keys(PlayerPrefKeys::Registry.begin(),
                                        PlayerPrefKeys::Registry.end());
        // Shuffling and then cutting to a length from 0 to 44 picks a random set of keys in random
        // order, the empty and the full save included.
        std::shuffle(keys.begin(), keys.end(), random);
        keys.resize(random() % (keys.size() + 1));
        SaveDictionary save;
        for (const auto& key : keys) save.Set(key.name, RandomValue(random));
        const std::string text = Serializer::SerializeJson(save);
        ASSERT_EQ(Serializer::DeserializeJson(text), save) << text;
        ASSERT_EQ(Serializer::DeserializeJson(text, Serializer::BackendVersion), save) << text;
    }
}

TEST(PlayfabDictionarySerializerTest, RandomTextsReadWithoutFailingAndWhatIsReadRoundTrips) {
    std::mt19937 random(777);
    for (int round = 0; round < 5000; ++round) {
        // About half the texts open like a save, so the reader gets as far as the entries; the
        // others begin with whatever the random pieces give.
        std::string text = random() % 2 ? "{\"" : "";
        const int parts = std::uniform_int_distribution<int>(0, 12)(random);
        for (int i = 0; i < parts; ++i) text += RandomValue(random);
        const SaveDictionary read = Serializer::DeserializeJson(text);
        // The random text itself need not come back, since the reader drops what is no entry. What
        // it did read must be stable: written anew and read again, it gives the same dictionary.
        ASSERT_EQ(Serializer::DeserializeJson(Serializer::SerializeJson(read)), read) << text;
    }
}

}  // namespace
}  // namespace paigow::save
