/*
 * Tests the game's clock, which follows the server's time once it has come and the device's clock
 * until then. The fixture starts the game in the order the clock relies on: game start, start
 * scene, login; the login sets off the first GetTime. Calls stay on the test transport until the
 * test answers or fails them, so late, crossed and failing answers can be played out. Losing and
 * regaining focus makes a received time stale and fetches a new one, and failed fetches are
 * retried after growing waits.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/App.h"
#include "engine/HeadlessDriver.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "save/KelNetwork.h"
#include "save/KelTime.h"
#include "save/KelTimeTestTransport.h"
#include "save/PlayFabClientAPI.h"
#include "save/PlayFabLogin.h"

namespace paigow::save {
namespace {

using engine::DateTime;
using engine::TimeSpan;

// A server time or a device's true time; the kind is set so that it cannot pass for a local one.
DateTime Utc(int y, int mo, int d, int h, int mi = 0, int s = 0) {
    return DateTime::FromParts(y, mo, d, h, mi, s, 0, DateTime::Kind::Utc);
}

// What KelTime::Now is expected to give: local kind, at the zone's standard offset.
DateTime Local(int y, int mo, int d, int h, int mi = 0, int s = 0) {
    return DateTime::FromParts(y, mo, d, h, mi, s, 0, DateTime::Kind::Local);
}

// The game as it starts: the start scene with its network watch, the cloud
// service on a wire the test answers by hand, and the trusted clock.
struct KelTimeFixture : ::testing::Test {
    engine::HeadlessDriver driver;
    engine::Context& context = driver.GetContext();
    test::KelTimeTestTransport* transport = nullptr;
    // Fetched before the constructor's body puts the transport in the context, so the clock cannot
    // count on finding one at that point.
    KelTime& kelTime = context.Service<KelTime>();
    std::vector<DateTime> received;

    KelTimeFixture() {
        auto wire = std::make_unique<test::KelTimeTestTransport>(driver.GetApp());
        // Kept before the move below, which leaves the context as the owner.
        transport = wire.get();
        context.Provide<CloudTransport>(std::move(wire));
        driver.RegisterScene("Start", [](engine::Scene& scene) {
            scene.CreateRoot("KelNetwork").AddBehaviour<KelNetwork>();
        });
        kelTime.OnServerTimeReceived.Subscribe([this](DateTime now) { received.push_back(now); });
    }

    // A device whose clock shows utc + localOffset, in a zone of the given
    // standard offset.
    void SetDevice(DateTime utc, TimeSpan localOffset, TimeSpan standard) {
        driver.DeviceClock().SetTime(utc, localOffset);
        driver.DeviceClock().SetStandardUtcOffset(standard);
    }

    void StartGame() {
        // Comes before the scene and the login, so the clock is already told of the game's start
        // when either happens.
        kelTime.OnGameStarted();
        driver.LoadScene("Start");
    }

    // A login with the device's identifier, as the start scene makes it.
    void LogIn() {
        context.Service<PlayFabLogin>().LoginWithDeviceID(
            {}, [](const PlayFabError& error) { FAIL() << error.Report(); });
        // The login hangs on the transport until this call, so the check below would fail without
        // it.
        transport->AnswerLogins();
        ASSERT_TRUE(context.Service<PlayFabClientAPI>().IsClientLoggedIn());
    }

    void LoseFocus() {
        driver.GetApp().QueueFocus(false);
        driver.Step();
    }

    void RegainFocus() {
        // A regain counts only after a loss, so this plays the whole cycle, with a frame for each
        // half.
        LoseFocus();
        driver.GetApp().QueueFocus(true);
        driver.Step();
    }
};

TEST_F(KelTimeFixture, NowKeepsItsTimeBaseWhenTheFirstServerTimeArrives) {
    struct Case {
        const char* zone;
        TimeSpan localOffset;
        TimeSpan standard;
        DateTime expected;
    };
    // Now adds the zone's standard offset to UTC and leaves summer time out. At +01:00 in summer
    // the device shows 14:00, but 12:00 UTC plus one hour gives 13:00.
    const DateTime utc = Utc(2024, 6, 1, 12);
    const Case cases[] = {
        {"UTC", TimeSpan(), TimeSpan(), Local(2024, 6, 1, 12)},
        {"+01:00 in summer time", TimeSpan::FromHours(2), TimeSpan::FromHours(1),
         Local(2024, 6, 1, 13)},
        {"+01:00 in winter", TimeSpan::FromHours(1), TimeSpan::FromHours(1), Local(2024, 6, 1, 13)},
        {"-05:00 in summer time", TimeSpan::FromHours(-4), TimeSpan::FromHours(-5),
         Local(2024, 6, 1, 7)},
        {"+05:30", TimeSpan::FromHours(5.5), TimeSpan::FromHours(5.5), Local(2024, 6, 1, 17, 30)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zone);
        // A fresh driver for each zone, so that no server time or earlier setting is carried over.
        engine::HeadlessDriver device;
        auto& clock = device.GetContext().Service<KelTime>();
        device.DeviceClock().SetTime(utc, c.localOffset);
        device.DeviceClock().SetStandardUtcOffset(c.standard);
        EXPECT_EQ(clock.Now(), c.expected);
        EXPECT_FALSE(clock.HasReceivedServerTime());
    }

    // A server that agrees with the device's UTC moves nothing.
    SetDevice(utc, TimeSpan::FromHours(2), TimeSpan::FromHours(1));
    StartGame();
    const DateTime before = kelTime.Now();
    LogIn();
    ASSERT_EQ(transport->TimeCalls().size(), 1u);
    transport->AnswerTime(0, utc);
    EXPECT_TRUE(kelTime.HasReceivedServerTime());
    // Both sources use the standard offset, so swapping one for the other causes no jump of an
    // hour in summer.
    EXPECT_EQ(kelTime.Now(), before);
    // Subscribers get the converted local time, not the UTC value the server sent.
    EXPECT_EQ(received, std::vector<DateTime>{before});
}

TEST_F(KelTimeFixture, TheServerRulesNowWhateverTheDeviceClockSays) {
    // The zone is +01:00 in summer time; the device's clock is three hours
    // fast, so it shows 17:00 where the server says 12:00 UTC.
    SetDevice(Utc(2024, 6, 1, 15), TimeSpan::FromHours(2), TimeSpan::FromHours(1));
    StartGame();
    EXPECT_TRUE(transport->TimeCalls().empty());  // nothing before the login
    LogIn();
    LogIn();  // only the first login fetches
    ASSERT_EQ(transport->TimeCalls().size(), 1u);
    // 15:00 on the fast device plus the standard hour.
    EXPECT_EQ(kelTime.Now(), Local(2024, 6, 1, 16));  // still the device's until the answer
    transport->AnswerTime(0, Utc(2024, 6, 1, 12));
    EXPECT_EQ(kelTime.Now(), Local(2024, 6, 1, 13));

    // Advance lets time really pass, which moves Now on by the same 30 seconds. SetTime further
    // down just rewrites what the device shows, and Now ignores that.
    driver.DeviceClock().Advance(TimeSpan::FromSeconds(30));
    EXPECT_EQ(kelTime.Now(), Local(2024, 6, 1, 13, 0, 30));

    // The player sets the device a day ahead.
    driver.DeviceClock().SetTime(Utc(2024, 6, 2, 15, 0, 30), TimeSpan::FromHours(2));
    EXPECT_EQ(kelTime.Now(), Local(2024, 6, 1, 13, 0, 30));

    LoseFocus();
    EXPECT_FALSE(kelTime.HasReceivedServerTime());
    EXPECT_EQ(transport->TimeCalls().size(), 1u);  // losing focus only marks it stale
    driver.GetApp().QueueFocus(true);
    driver.Step();
    ASSERT_EQ(transport->TimeCalls().size(), 2u);
    EXPECT_EQ(kelTime.Now(), Local(2024, 6, 1, 13, 0, 30));  // the old offset meanwhile
    transport->AnswerTime(1, Utc(2024, 6, 1, 12, 0, 40));
    // Twelve hours and 40 seconds UTC plus one hour: the new answer corrects the ten seconds the
    // old offset lacked.
    EXPECT_EQ(kelTime.Now(), Local(2024, 6, 1, 13, 0, 40));
    EXPECT_TRUE(kelTime.HasReceivedServerTime());
    EXPECT_EQ(received.size(), 2u);
}

TEST_F(KelTimeFixture, FocusFetchesAgainOnlyOnceAServerTimeHasCome) {
    SetDevice(Utc(2024, 6, 1, 12), TimeSpan(), TimeSpan());
    StartGame();
    // Nothing has been received yet, so there is nothing to refresh and no call goes out.
    RegainFocus();
    EXPECT_TRUE(transport->TimeCalls().empty());
    LogIn();
    RegainFocus();
    // Until the first answer comes, a regain does not fetch.
    EXPECT_EQ(transport->TimeCalls().size(), 1u);
    transport->AnswerTime(0, Utc(2024, 6, 1, 12));
    RegainFocus();
    RegainFocus();
    // One call from the login and one for each of the two regains after the answer.
    EXPECT_EQ(transport->TimeCalls().size(), 3u);
}

TEST_F(KelTimeFixture, OverlappingFetchesEachTellTheirTimeAndTheLastAnswerWins) {
    SetDevice(Utc(2024, 6, 1, 12), TimeSpan(), TimeSpan());
    StartGame();
    LogIn();
    transport->AnswerTime(0, Utc(2024, 6, 1, 12));
    RegainFocus();
    RegainFocus();
    // The second regain sends its own call although the first is still open, so there are two to
    // answer in any order.
    ASSERT_EQ(transport->UnansweredTimeCalls(), 2u);
    transport->AnswerTime(2, Utc(2024, 6, 1, 12, 10));
    // The call sent earlier is answered later. Arrival decides and not the order of sending, so
    // the clock steps back from 12:10 to 12:05.
    transport->AnswerTime(1, Utc(2024, 6, 1, 12, 5));
    EXPECT_EQ(kelTime.Now(), Local(2024, 6, 1, 12, 5));
    EXPECT_EQ(received, (std::vector<DateTime>{Local(2024, 6, 1, 12), Local(2024, 6, 1, 12, 10),
                                               Local(2024, 6, 1, 12, 5)}));
}

TEST_F(KelTimeFixture, FailedFetchesBackOffFromOneSecondToAMinuteAndResetOnSuccess) {
    SetDevice(Utc(2024, 6, 1, 12), TimeSpan(), TimeSpan());
    StartGame();
    transport->failEveryTime = true;
    LogIn();
    // The eight waits add up to 183 seconds, so 300 leave room for all of them and the nine calls
    // they lie between.
    driver.StepSeconds(300);
    const auto calls = transport->TimeCalls();
    // The loop reads up to calls[8], so fewer than nine calls must stop the test here.
    ASSERT_GE(calls.size(), 9u);
    // The wait doubles from one second and is held at 60, where the next doubling would give 64.
    const float expected[] = {1, 2, 4, 8, 16, 32, 60, 60};
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        // Each answer comes a frame after its call; the wait starts then.
        EXPECT_NEAR(calls[i + 1]->sentAt - calls[i]->sentAt, expected[i], 3 * driver.FrameSeconds())
            << "wait " << i;
    }
    EXPECT_TRUE(driver.LogContains(std::string(KelTime::PlayFabTimeErrorLog)));

    // Once a fetch works, the next failure waits one second again.
    transport->failEveryTime = false;
    // A minute is the longest wait, so one second more is sure to bring the next retry. It is not
    // failed any more and stays open.
    driver.StepSeconds(61);
    // The index of that open call: the last in the list, which also counts the answered ones.
    const std::size_t answered = transport->TimeCalls().size() - 1;
    ASSERT_EQ(transport->UnansweredTimeCalls(), 1u);
    transport->AnswerTime(answered, Utc(2024, 6, 1, 12, 6));
    EXPECT_TRUE(kelTime.HasReceivedServerTime());
    // Twice the longest wait, so a retry left over from the failures would show up.
    driver.StepSeconds(120);
    EXPECT_EQ(transport->TimeCalls().size(), answered + 1);  // no retry after a success

    // The success made the time refreshable again, so this sends call number answered + 1, which
    // is then failed by hand.
    RegainFocus();
    transport->FailTime(answered + 1);
    const double failedAt = driver.GetApp().GetClock().UnscaledTime();
    // Long enough for a wait of one second and too short for one of two, so exactly one retry is
    // expected.
    driver.StepSeconds(1.5f);
    ASSERT_EQ(transport->TimeCalls().size(), answered + 3);
    // Had the success not reset the wait, the retry would come after about a minute.
    EXPECT_NEAR(transport->TimeCalls().back()->sentAt - failedAt, 1.0, 2 * driver.FrameSeconds());
}

TEST_F(KelTimeFixture, OfflineFetchesWaitForTheInternetAndThenFetchOnce) {
    SetDevice(Utc(2024, 6, 1, 12), TimeSpan(), TimeSpan());
    // Set before the start, so the watch's first check already finds the device offline.
    transport->reachable = false;
    StartGame();
    LogIn();
    // A second request on top of the one the login makes. Both wait for the internet and are
    // served by a single call.
    kelTime.GetServerTimeAsLocalTime();
    driver.StepSeconds(5);
    EXPECT_TRUE(transport->TimeCalls().empty());
    // Waiting offline is no failure, so it writes no error.
    EXPECT_FALSE(driver.LogContains("Error while"));
    transport->reachable = true;
    driver.StepSeconds(1);
    EXPECT_EQ(transport->TimeCalls().size(), 1u);
}

TEST(KelTimeTest, GetRemainingSecondsCountsDownAndNeverBelowZero) {
    struct Case {
        double startedSecondsAgo;
        int waiting;
        int expected;
    };
    // Fractions are cut off, not rounded: 3600 - 10.5 is 3589.5 and gives 3589, and 0.75 gives 0.
    // A start in the future counts as finished, so -5 gives 0 and not 3605.
    const Case cases[] = {
        {10.5, 3600, 3589}, {0, 3600, 3600}, {-5, 3600, 0},  // a start in the future
        {4000, 3600, 0},    {3600, 3600, 0}, {3599.9, 3600, 0}, {0.25, 1, 0}, {86399, 86400, 1},
    };
    const DateTime now = Local(2024, 6, 1, 12);
    for (const Case& c : cases) {
        EXPECT_EQ(
            KelTime::GetRemainingSeconds(now, now.AddSeconds(-c.startedSecondsAgo), c.waiting),
            c.expected)
            << c.startedSecondsAgo << " s ago, " << c.waiting << " s";
    }
}

TEST(KelTimeTest, FormatTimeForTimerShowsHoursMinutesAndSecondsOfTheDay) {
    struct Case {
        int seconds;
        const char* expected;
    };
    // Whole days are dropped: 90000 is 86400 + 3600 and shows 01:00:00, and a full day shows zero.
    // For 3725 the parts are 3600 + 2 * 60 + 5.
    const Case cases[] = {
        {3725, "01:02:05"}, {90000, "01:00:00"}, {0, "00:00:00"},
        {59, "00:00:59"},   {86399, "23:59:59"}, {86400, "00:00:00"},
    };
    for (const Case& c : cases) EXPECT_EQ(KelTime::FormatTimeForTimer(c.seconds), c.expected);
}

}  // namespace
}  // namespace paigow::save
