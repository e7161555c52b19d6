#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <set>
#include <string>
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

TEST(PlayerPrefKeysTest, RegistryHoldsTheSyncedKeysByKindAndNoDeviceKey) {
    EXPECT_EQ(LocalSaveSerializer::GetMembers<StringPlayerPrefAttribute>().size(), 19u);
    EXPECT_EQ(LocalSaveSerializer::GetMembers<FloatPlayerPrefAttribute>().size(), 3u);
    EXPECT_EQ(LocalSaveSerializer::GetMembers<IntPlayerPrefAttribute>().size(), 22u);
    EXPECT_TRUE(LocalSaveSerializer::GetMembers<ConflictResolutionUseLocal>().empty());
    EXPECT_EQ(LocalSaveSerializer::GetMembers<FloatPlayerPrefAttribute>(),
              (std::vector<std::string_view>{"GAME_SPEED", "MUSIC_VOLUME", "SOUND_VOLUME"}));

    std::set<std::string_view> names;
    for (const auto& key : PlayerPrefKeys::Registry) names.insert(key.name);
    EXPECT_EQ(names.size(), PlayerPrefKeys::Registry.size());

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
    static constexpr const char* someKeysText =
        R"({"USER_COUNTRY":"DE","MONEY":"1500","GAME_SPEED":"1","SOUND_VOLUME":"0.5",)"
        R"("ACCOUNT_DELETED":"0","SELECTED_TABLE":"1"})";
};

TEST_F(SerializerFixture, SaveHoldsPresentSyncedKeysStringsThenFloatsThenInts) {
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
    loop.scheduler.Start(
        LocalSaveSerializer::SerializeLocalSaveRoutine(store, [&](SaveDictionary dict) {
            finished.push_back(std::move(dict));
            finishedFrame = loop.clock.FrameCount();
        }));
    // The first key is read at once; a key not reached yet is read at its
    // newer value, a key already read keeps the old one.
    store.SetString(PlayerPrefKeys::USER_COUNTRY, "FR");
    store.SetInt(PlayerPrefKeys::SELECTED_TABLE, 0);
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
    loop.scheduler.Start(LocalSaveSerializer::SerializeLocalSaveRoutine(store, collect));
    for (int i = 0; i < 10; ++i) loop.Frame();
    EXPECT_EQ(texts, (std::vector<std::string>{someKeysText, someKeysText}));
}

// The upload's path: the global runner of a running app carries the
// batching across a scene change.
TEST(LocalSaveSerializerTest, BatchedSaveOnTheGlobalRunnerSurvivesASceneChange) {
    engine::HeadlessDriver driver;
    driver.RegisterScene("Lobby", [](engine::Scene&) {});
    driver.RegisterScene("Game", [](engine::Scene&) {});
    driver.LoadScene("Lobby");
    driver.Store().SetString(PlayerPrefKeys::MONEY, "1500");
    driver.Store().SetFloat(PlayerPrefKeys::GAME_SPEED, 0.5f);
    driver.Store().SetInt(PlayerPrefKeys::PLAYED_HANDS, 12);
    std::optional<std::string> text;
    LocalSaveSerializer::SerializeLocalSaveAsync(
        driver.GetContext(), [&](SaveDictionary dict) { text = Serializer::SerializeJson(dict); });
    EXPECT_FALSE(text.has_value());
    driver.LoadScene("Game");
    driver.Step(3);
    EXPECT_EQ(text, R"({"MONEY":"1500","GAME_SPEED":"0.5","PLAYED_HANDS":"12"})");
}

TEST(PlayfabDictionarySerializerTest, ReadsTheSaveText) {
    struct Case {
        const char* text;
        SaveDictionary expected;
    };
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

TEST(PlayfabDictionarySerializerTest, WritesEscapesOnlyForQuotationMarksAndBackslashes) {
    EXPECT_EQ(Serializer::SerializeJson({}), "");
    EXPECT_EQ(Serializer::SerializeJson({{"MONEY", "1500"}, {"GAME_SPEED", "1"}}),
              R"({"MONEY":"1500","GAME_SPEED":"1"})");
    EXPECT_EQ(Serializer::SerializeJson({{"GDPR", "a,b:c"}}), R"({"GDPR":"a,b:c"})");
    EXPECT_EQ(Serializer::SerializeJson({{"K\"", "say \"hi\" \\"}}), R"({"K\"":"say \"hi\" \\"})");
}

// Values that are hard on the text form: every structural character, alone
// and in the sequences the reader looks for.
std::string RandomValue(std::mt19937& random) {
    static const std::vector<std::string> pieces = {
        "\"",  "\\",   ",", ":", "{", "}", "\":\"", "\",\"", "\"}",
        "{\"", "\\\"", "a", "1", ".", " ", "é",     "\n",    std::string(1, '\0')};
    std::string value;
    const int length = std::uniform_int_distribution<int>(0, 8)(random);
    for (int i = 0; i < length; ++i) {
        if (random() % 4 == 0) {
            value.push_back(static_cast<char>(random() % 256));
        } else {
            value += pieces[random() % pieces.size()];
        }
    }
    return value;
}

TEST(PlayfabDictionarySerializerTest, AnySaveOfRegistryKeysReadsBackUnchanged) {
    std::mt19937 random(4242);
    for (int round = 0; round < 3000; ++round) {
        std::vector<PlayerPrefKey> keys(PlayerPrefKeys::Registry.begin(),
                                        PlayerPrefKeys::Registry.end());
        std::shuffle(keys.begin(), keys.end(), random);
        keys.resize(random() % (keys.size() + 1));
        SaveDictionary save;
        for (const auto& key : keys) save.Set(key.name, RandomValue(random));
        const std::string text = Serializer::SerializeJson(save);
        ASSERT_EQ(Serializer::DeserializeJson(text), save) << text;
    }
}

TEST(PlayfabDictionarySerializerTest, RandomTextsReadWithoutFailingAndWhatIsReadRoundTrips) {
    std::mt19937 random(777);
    for (int round = 0; round < 5000; ++round) {
        std::string text = random() % 2 ? "{\"" : "";
        const int parts = std::uniform_int_distribution<int>(0, 12)(random);
        for (int i = 0; i < parts; ++i) text += RandomValue(random);
        const SaveDictionary read = Serializer::DeserializeJson(text);
        ASSERT_EQ(Serializer::DeserializeJson(Serializer::SerializeJson(read)), read) << text;
    }
}

}  // namespace
}  // namespace paigow::save
