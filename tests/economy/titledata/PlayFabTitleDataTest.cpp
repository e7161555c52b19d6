/*
 * Checks that a title data load takes over the entries that are well formed and leaves the values
 * already in force for the rest. A table of cases feeds one parameterized test, which seeds a
 * device with known balances, picks where the answer comes from, logs in, loads, and compares
 * balances, bucket, callbacks and log. The tests after it build their own devices for the lobby
 * grant, the defaults and a value that must stay in memory. Answers arrive while frames are
 * stepped, so a test has to step the device until a callback has run before it reads a result.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "economy/titledata/GoldenBucketSettings.h"
#include "economy/titledata/PlayFabTitleData.h"
#include "economy/titledata/TitleDataDevice.h"
#include "engine/KeyValueStore.h"
#include "save/GlobalsAccessor.h"
#include "save/PlayFabDataSync.h"
#include "shell/scenes/LobbyScene.h"

namespace paigow::economy {
namespace {

using titledata_test::ScriptedTransport;
using titledata_test::TitleDataBody;
using titledata_test::TitleDataDevice;
using Entries = std::map<std::string, std::string>;

// What the device held before the load: a load that takes nothing must
// leave exactly these.
constexpr std::int32_t CachedStartingBalance = 123456;
// Both cached values differ from the defaults of 400000 and 100000, so a kept value cannot be
// mistaken for a fall back to the default.
constexpr std::int32_t CachedTwoHourBonus = 7890;

// Each number differs from its built-in counterpart, so a field that was skipped would show up as
// a mismatch.
constexpr const char* GoodBucket =
    R"({"shopPosition":1,"smallBucketMaxValue":300000,"mediumBucketMaxValue":2000000,)"
    R"("bigBucketMaxValue":20000000,"minValue":2000,"fillRateMax":40,"fillRateMin":5})";

// The fields are filled by position, with the maximum rate before the minimum. Both are floats, so
// swapped arguments would still compile.
GoldenBucketSettings Bucket(int shopPosition, double small, double medium, double big,
                            double minValue, float rateMax, float rateMin) {
    return {shopPosition, small, medium, big, minValue, rateMax, rateMin};
}

// Service stores the entries in the real service, whose SetTitleData may refuse them. Injected
// puts them straight into a scripted answer and so gets past that check, and Unreachable fails the
// request itself.
enum class Source { Service, Injected, Unreachable };

struct TitleDataCase {
    const char* name;
    Source source;
    Entries entries;
    // Whether the success callback is expected. Badly formed entries still count as a successful
    // load; only a failed request does not.
    bool loaded;
    std::int32_t startingBalance;
    std::int32_t twoHourBonus;
    // Empty when no usable bucket is expected, in which case the built-in settings must be in
    // force.
    std::optional<GoldenBucketSettings> bucket;
    // A fragment that at least one log line must contain.
    const char* log;
};

// Defined ahead of the table because the PartialBucket row copies fields from it while the table
// is being initialised.
const GoldenBucketSettings BuiltIn{};

// Entries are judged one by one. In MissingKeys only the bonus is sent, so 50000 replaces 7890
// while 123456 stays; in MalformedBucket the broken bucket does not stop 600000 from being taken.
const TitleDataCase TitleDataCases[] = {
    {"Good",
     Source::Service,
     {{"StartingBalance", "500000"}, {"TwoHourBonus", "250000"}, {"Bucket_Settings", GoodBucket}},
     true,
     500000,
     250000,
     Bucket(1, 300000, 2000000, 20000000, 2000, 40, 5),
     "PlayFab loaded titleData:"},
    {"MissingKeys",
     Source::Service,
     {{"TwoHourBonus", "50000"}},
     true,
     CachedStartingBalance,
     50000,
     std::nullopt,
     "PlayFab loaded titleData:"},
    {"NotAnInteger",
     Source::Injected,
     {{"StartingBalance", "12.5"}, {"TwoHourBonus", "lots"}},
     true,
     CachedStartingBalance,
     CachedTwoHourBonus,
     std::nullopt,
     "is not a whole number of chips"},
    {"Negative",
     Source::Injected,
     {{"StartingBalance", "-100"}, {"TwoHourBonus", "-1"}},
     true,
     CachedStartingBalance,
     CachedTwoHourBonus,
     std::nullopt,
     "PlayFab titleData StartingBalance is not a whole number of chips; keeping 123456"},
    // Every cap missing, zero, of the wrong kind or negative keeps its
    // built-in value; the floors that are missing are 0.
    {"PartialBucket",
     Source::Injected,
     {{"Bucket_Settings",
       R"({"smallBucketMaxValue":300000,"mediumBucketMaxValue":0,"bigBucketMaxValue":"big",)"
       R"("fillRateMax":-5})"}},
     true,
     CachedStartingBalance,
     CachedTwoHourBonus,
     Bucket(0, 300000, BuiltIn.mediumBucketMaxValue, BuiltIn.bigBucketMaxValue, 0,
            BuiltIn.fillRateMax, 0),
     "PlayFab loaded titleData:"},
    {"MalformedBucket",
     Source::Injected,
     {{"Bucket_Settings", "{\"smallBucketMaxValue\":"}, {"StartingBalance", "600000"}},
     true,
     600000,
     CachedTwoHourBonus,
     std::nullopt,
     "Bucket_Settings is not a JSON object"},
    {"BucketNotAnObject",
     Source::Injected,
     {{"Bucket_Settings", "[250000]"}},
     true,
     CachedStartingBalance,
     CachedTwoHourBonus,
     std::nullopt,
     "Bucket_Settings is not a JSON object"},
    {"RequestError",
     Source::Unreachable,
     {},
     false,
     CachedStartingBalance,
     CachedTwoHourBonus,
     std::nullopt,
     "PlayFab Got error getting titleData:"},
};

class PlayFabTitleDataTest : public ::testing::TestWithParam<TitleDataCase> {};

TEST_P(PlayFabTitleDataTest, TakesWhatIsWellFormedAndKeepsWhatIsInForce) {
    const TitleDataCase& example = GetParam();
    TitleDataDevice device;
    auto& titleData = device.Context().Service<PlayFabTitleData>();
    titleData.SetStartingBalance(CachedStartingBalance);
    titleData.SetTwoHourBonus(CachedTwoHourBonus);
    if (example.source == Source::Service) {
        for (const auto& [key, value] : example.entries) device.SetTitleData(key, value);
    } else {
        // A script replaces this one path only, so the login below still goes to the real service.
        device.transport->scripts["/Client/GetTitleData"] =
            example.source == Source::Injected
                ? ScriptedTransport::Script{ScriptedTransport::Kind::Answer,
                                            TitleDataBody(example.entries)}
                : ScriptedTransport::Script{ScriptedTransport::Kind::Unreachable, ""};
    }
    device.LogIn();
    int received = 0;
    // Subscribed before the load starts, so that a notice raised by the load is counted.
    titleData.OnBucketSettingsReceived.Subscribe([&received](const auto&) { ++received; });

    int successes = 0;
    int failures = 0;
    titleData.LoadTitleData([&] { ++successes; }, [&](const save::PlayFabError&) { ++failures; });
    // Waits for either callback, so that an unexpected failure ends the wait at once instead of
    // running into the time limit.
    ASSERT_TRUE(device.StepUntil([&] { return successes + failures > 0; }));
    // A few more frames give a second callback or bucket notice the time to arrive; the exact
    // counts below would then catch it.
    device.driver.Step(3);

    EXPECT_EQ(successes, example.loaded ? 1 : 0);
    EXPECT_EQ(failures, example.loaded ? 0 : 1);
    // The flag says that the load was answered, not that it succeeded: the RequestError row
    // expects it to be true as well.
    EXPECT_TRUE(titleData.hasLoadedTitleData);
    EXPECT_EQ(titleData.StartingBalance(), example.startingBalance);
    EXPECT_EQ(titleData.TwoHourBonus(), example.twoHourBonus);
    // The save reads the same cache for a new save game.
    EXPECT_EQ(device.Context().Service<save::PlayFabDataSync>().StartingBalance(),
              example.startingBalance);
    // What was received stays empty without a usable bucket, while the settings in force fall back
    // to the built-in ones.
    EXPECT_EQ(titleData.ReceivedBucketSettings(), example.bucket);
    EXPECT_EQ(titleData.BucketSettings(), example.bucket.value_or(BuiltIn));
    EXPECT_EQ(received, example.bucket ? 1 : 0);
    EXPECT_GE(device.LogCount(example.log), 1) << example.log;
}

// The row's name becomes part of the test's name, so it must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(TitleData, PlayFabTitleDataTest, ::testing::ValuesIn(TitleDataCases),
                         [](const auto& example) { return std::string(example.param.name); });

TEST(PlayFabTitleDataCacheTest, TheFirstLobbyGrantsTheStartingBalanceTheServerSet) {
    TitleDataDevice device;
    device.SetTitleData("StartingBalance", "750000");
    device.LogIn();
    bool loaded = false;
    device.Context().Service<PlayFabTitleData>().LoadTitleData([&] { loaded = true; }, {});
    ASSERT_TRUE(device.StepUntil([&] { return loaded; }));

    // Called directly, without loading the lobby scene, so the grant can only draw on what the
    // load left behind.
    shell::LobbyScene::GrantStartingBalance(device.Context());
    EXPECT_DOUBLE_EQ(device.Context().Service<save::GlobalsAccessor>().Money(), 750000);

    // A later run offline still finds the value in force.
    EXPECT_EQ(device.driver.Store().GetInt(PlayFabTitleData::StartingBalancePlayerPrefKey, 0),
              750000);
}

// There is no login and no load here. The numbers are written out, so a changed default fails this
// test, whereas the table follows BuiltIn.
TEST(PlayFabTitleDataCacheTest, NothingReceivedReadsTheDefaults) {
    TitleDataDevice device;
    const auto& titleData = device.Context().Service<PlayFabTitleData>();
    EXPECT_EQ(titleData.StartingBalance(), 400000);
    EXPECT_EQ(titleData.TwoHourBonus(), 100000);
    EXPECT_FALSE(titleData.hasLoadedTitleData);
    EXPECT_EQ(titleData.BucketSettings(), Bucket(0, 250000, 1500000, 15000000, 1000, 50, 4));
}

TEST(PlayFabTitleDataCacheTest, TheAppleSecretIsHeldInMemoryAndNeverLoggedOrStored) {
    constexpr const char* Secret = "eyJhbGciOiJFUzI1NiJ9.apple-client-secret";
    TitleDataDevice device;
    // Our service keeps it internal; a server that did send it is held to the
    // same rule.
    device.transport->scripts["/Client/GetTitleData"] = {ScriptedTransport::Kind::Answer,
                                                         TitleDataBody({{"AppleJWT", Secret}})};
    device.LogIn();
    auto& titleData = device.Context().Service<PlayFabTitleData>();
    bool loaded = false;
    titleData.LoadTitleData([&] { loaded = true; }, {});
    ASSERT_TRUE(device.StepUntil([&] { return loaded; }));

    EXPECT_EQ(titleData.AppleJWT(), Secret);
    // Searches for the tail of the value alone, so a line that holds just that part is caught too.
    EXPECT_EQ(device.LogCount("apple-client-secret"), 0);
    EXPECT_FALSE(device.driver.Store().HasKey("AppleJWT"));
}

}  // namespace
}  // namespace paigow::economy
