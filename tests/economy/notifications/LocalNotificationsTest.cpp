/*
 * Checks which reminders the game hands to the platform and how a tapped one is reported.
 * RecordingHandler takes the platform's place and writes each call into a vector of the fixture,
 * which Scheduled and Cancelled then filter. NotificationsTest drives the ladder, the free bonus
 * and the bucket by moving the device clock, while TrackerTest adds a recording analytics sink and
 * raises focus events. The vector keeps growing until a test clears it, so most checks on exact
 * calls clear it just before the action they are about.
 */
#include "economy/notifications/LocalNotifications.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "economy/AnalyticsSink.h"
#include "economy/FirebaseEventCreator.h"
#include "economy/FirebaseInitializer.h"
#include "economy/bucket/BucketHandler.h"
#include "economy/freebonus/FreeBonus.h"
#include "economy/freebonus/FreeBonusDevice.h"
#include "economy/notifications/NotificationTracker.h"
#include "engine/AppLifecycleEvents.h"
#include "engine/DateTime.h"
#include "engine/HeadlessDriver.h"
#include "platform/RecordingAnalyticsSink.h"
#include "save/GlobalsAccessor.h"
#include "save/KelTime.h"
#include "shell/framework/INotificationHandler.h"
#include "shell/framework/NotificationManager.h"

namespace paigow::economy {
namespace local_notifications_test {

using engine::DateTime;
using engine::TimeSpan;

// The platform as the game sees it: every call, in order.
class RecordingHandler final : public shell::INotificationHandler {
public:
    // Permission calls are recorded too, as "request" and "revoke" with id 0. That is also the
    // free bonus's id, so a filter has to look at what and not at the id alone.
    struct Call {
        std::string what;  // "schedule" or "cancel"
        int id = 0;
        long long delay = 0;
        std::string title;
        std::string text;
    };
    // Writes into the test's vector by reference, because the handler itself is moved into the
    // NotificationManager.
    explicit RecordingHandler(std::vector<Call>& record) : calls(record) {}
    void ScheduleNotification(const std::string& title, const std::string& text, int id,
                              long long delay) override {
        calls.push_back({"schedule", id, delay, title, text});
    }
    void CancelNotification(int id) override { calls.push_back({"cancel", id, 0, {}, {}}); }
    void RequestNotificationPermission() override { calls.push_back({"request", 0, 0, {}, {}}); }
    void RevokePermission() override { calls.push_back({"revoke", 0, 0, {}, {}}); }

private:
    std::vector<Call>& calls;
};

// Returns the matches in call order. Tests check the size first, so a reminder scheduled twice is
// noticed as well as one left out.
std::vector<RecordingHandler::Call> Scheduled(const std::vector<RecordingHandler::Call>& calls,
                                              int id) {
    std::vector<RecordingHandler::Call> found;
    for (const auto& call : calls) {
        if (call.what == "schedule" && call.id == id) found.push_back(call);
    }
    return found;
}

// Keeps order and repeats, so comparing with a list also checks that each id was cancelled just
// once.
std::vector<int> Cancelled(const std::vector<RecordingHandler::Call>& calls) {
    std::vector<int> ids;
    for (const auto& call : calls) {
        if (call.what == "cancel") ids.push_back(call.id);
    }
    return ids;
}

// A run of the game with its reminders on a recording platform; the device
// has its server time, so the free bonus's timer is a real one.
class NotificationsTest : public ::testing::Test {
protected:
    // The recording handler is set before Install, so calls that the installation makes would be
    // recorded as well.
    NotificationsTest() {
        device.ReceiveServerTime();
        Context().Service<shell::NotificationManager>().SetHandler(
            std::make_unique<RecordingHandler>(calls));
        LocalNotifications::Install(Context());
    }
    engine::Context& Context() { return device.Context(); }
    LocalNotifications& Reminders() { return Context().Service<LocalNotifications>(); }
    // Install serves as the way to reach the bucket: FillBucket and the tests call it again and
    // again and rely on finding the same state.
    BucketHandler& Bucket() { return BucketHandler::Install(Context()); }
    DateTime Now() { return Context().Service<save::KelTime>().Now(); }
    // Leaves the bucket one coin short and lets gameplay spending fill it, so the reminder comes
    // from the game's own path. The million is added first so that the balance covers what is
    // spent.
    void FillBucket() {
        Bucket().SetBucketValue(Bucket().BucketMaxCoinValue() - 1);
        auto& globals = Context().Service<save::GlobalsAccessor>();
        globals.SetMoney(globals.Money() + 1e6);
        globals.RemoveMoneyWithEvent(1e6, save::ChipsSpentType::Gameplay);
    }

    test::FreeBonusDevice device;
    std::vector<RecordingHandler::Call> calls;
};

TEST_F(NotificationsTest, TheLadderIsLaidOutAgainFromNowWithAndWithoutEmoji) {
    struct Step {
        long long delay;
        std::string emojiTitle;
        std::string_view suffix;
    };
    const std::string stars = "\u2B50Pai Gow Poker\u2B50";
    const std::string dragon = "\U0001F432Pai Gow Poker\U0001F432";
    const std::string trophys = "\U0001F3C6Pai Gow Poker\U0001F3C6";
    // The delays are 1, 2, 3, 7, 14, 21 and 28 days in seconds. The first entry belongs to id 1.
    const Step steps[] = {
        {86400, stars, LocalNotifications::JokerArrow},
        {172800, dragon, LocalNotifications::HourglassGift},
        {259200, trophys, LocalNotifications::Phone},
        {604800, dragon, LocalNotifications::Moneybag},
        {1209600, trophys, LocalNotifications::JokerStar},
        {1814400, dragon, LocalNotifications::SadArrow},
        {2419200, stars, LocalNotifications::MoneyFaceDollar},
    };
    for (const bool emoji : {true, false}) {
        SCOPED_TRACE(emoji ? "with emoji" : "without emoji");
        // Without this the second pass would still hold the calls of the first, and each id would
        // be found twice.
        calls.clear();
        Reminders().SetEmojiSupported(emoji);
        Reminders().ScheduleNotifications();
        // 0 to 7 go first; the bucket's reminder is not touched.
        EXPECT_EQ(Cancelled(calls), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
        for (int id = 1; id <= 7; ++id) {
            // Ids of the ladder begin at 1 and the arrays at 0, here and for the messages below.
            const Step& step = steps[id - 1];
            const auto found = Scheduled(calls, id);
            ASSERT_EQ(found.size(), 1u) << id;
            EXPECT_EQ(found[0].delay, step.delay) << id;
            EXPECT_EQ(found[0].title, emoji ? step.emojiTitle : "Pai Gow Poker") << id;
            std::string text(LocalNotifications::messages[static_cast<std::size_t>(id - 1)]);
            // Only the emoji version has a suffix; without emoji the text is the bare message.
            if (emoji) text += step.suffix;
            EXPECT_EQ(found[0].text, text) << id;
        }
        // Id 8 is the bucket's reminder, which laying out the ladder must not schedule.
        EXPECT_TRUE(Scheduled(calls, 8).empty());
    }
}

TEST_F(NotificationsTest, TheFreeBonusIsRemindedOnlyWhileItWaits) {
    // Collectable now: no reminder.
    Reminders().ScheduleNotifications();
    EXPECT_TRUE(Scheduled(calls, 0).empty());
    // Collected: one of the three texts, at the moment it is collectable again.
    const std::set<std::pair<std::string, std::string>> variants = {
        {"Pai Gow Poker", "Claim your FREE Chip Bonus!"},
        {"We miss you!", "Claim your FREE Chip Bonus!"},
        {"Your bonus is ready", "Claim your Chips now!"}};
    std::set<std::pair<std::string, std::string>> seen;
    // Without emoji the texts arrive bare and can be compared with the three variants as they
    // stand.
    Reminders().SetEmojiSupported(false);
    FreeBonus(Context()).Claimed();
    // Forty rounds give all three texts the chance to turn up. They use 2,400 of the 7,200
    // seconds, so the bonus is still waiting in the last round, with 4,800 left.
    for (int round = 0; round < 40; ++round) {
        calls.clear();
        device.driver.DeviceClock().Advance(TimeSpan::FromSeconds(60));
        Reminders().ScheduleNotifications();
        const auto found = Scheduled(calls, 0);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].delay, FreeBonus(Context()).GetRemainingTime());
        // The worked value beside the game's own: 7,140 seconds in the first round and 60 fewer in
        // each one after it. An error shared by the reminder and GetRemainingTime would show here.
        EXPECT_EQ(found[0].delay, 7200 - 60 * (round + 1));
        EXPECT_TRUE(variants.contains({found[0].title, found[0].text})) << found[0].title;
        seen.insert({found[0].title, found[0].text});
    }
    EXPECT_EQ(seen, variants);
}

TEST_F(NotificationsTest, TheBucketIsRemindedThreeHoursAfterAFirstFillAndAWeekAfterARepeat) {
    struct Case {
        std::string_view what;
        // The stored reminder moment, from now; none: never set.
        std::optional<double> stampFromNow;
        bool notificationsOn;
        // The reminder's delay; none: nothing scheduled.
        std::optional<long long> delay;
        // The stored moment afterwards, from now.
        double stampAfter;
    };
    // A moment that is still ahead is kept. A moment passed less than a week ago makes the fill a
    // repeat, which waits 604,800 seconds; with none, or an older one, the wait is 10,800.
    const Case cases[] = {
        {"first fill", std::nullopt, true, 10800, 10800},
        {"again within a week of the last moment", -3 * 86400.0, true, 604800, 604800},
        {"again a week and a second after it", -(604800.0 + 1), true, 10800, 10800},
        {"the last moment is still ahead", 3600, true, 3600, 3600},
        {"notifications off: the moment is kept, nothing shown", std::nullopt, false,
         std::nullopt, 10800},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        calls.clear();
        // Empties the bucket and drops the stored moment. The last case depends on it: the moment
        // left by the case before is still an hour ahead and would otherwise be kept.
        Bucket().BucketPurchased();
        Context().Service<save::GlobalsAccessor>().SetNotificationsOn(c.notificationsOn);
        if (c.stampFromNow) Bucket().SetNotificationTimeStamp(Now().AddSeconds(*c.stampFromNow));
        // The purchase above cancels id 8 itself, and that call must not be counted with the one
        // made by the fill.
        calls.clear();
        FillBucket();
        ASSERT_TRUE(Bucket().BucketMaxedOut());
        // Only the bucket's own reminder is cancelled: the ladder stays.
        EXPECT_EQ(Cancelled(calls), std::vector<int>{8});
        const auto found = Scheduled(calls, 8);
        if (c.delay) {
            ASSERT_EQ(found.size(), 1u);
            EXPECT_EQ(found[0].delay, *c.delay);
        } else {
            EXPECT_TRUE(found.empty());
        }
        // Now is read again here, so one second of difference is allowed.
        EXPECT_NEAR((Bucket().NotificationTimeStamp() - Now()).TotalSeconds(), c.stampAfter, 1);
    }
}

TEST_F(NotificationsTest, APurchaseCancelsTheBucketReminderAloneAndTheNextFillWaitsThreeHours) {
    // With the ladder laid out, the check below shows that the purchase cancels the bucket's
    // reminder and leaves the other ids alone.
    Reminders().ScheduleNotifications();
    FillBucket();
    device.driver.DeviceClock().Advance(TimeSpan::FromHours(1));
    calls.clear();
    Bucket().BucketPurchased();
    EXPECT_EQ(Cancelled(calls), std::vector<int>{8});
    calls.clear();
    FillBucket();
    const auto found = Scheduled(calls, 8);
    ASSERT_EQ(found.size(), 1u);
    // Two of the first three hours were left at the purchase. Had the old moment stayed, the delay
    // would be 7,200.
    EXPECT_EQ(found[0].delay, 10800);
    EXPECT_EQ(found[0].title, LocalNotifications::BucketTitleEmoji);
}

// The message is searched for inside the body, so an emoji suffix does not matter. Both bonus
// texts give the same id, and a body without a known message, the empty one included, gives an
// empty id.
TEST(LocalNotificationsBodyTest, ABodyNamesItsStepByTheFirstMessageItHolds) {
    struct Case {
        std::string body;
        std::string_view id;
    };
    const Case cases[] = {
        {"Your FREE GIFT is ready! Get it before it expires!" +
             std::string(LocalNotifications::Moneybag),
         "1 Week"},
        {std::string(LocalNotifications::messages[0]), "24 Hours"},
        {std::string(LocalNotifications::messages[1]) +
             std::string(LocalNotifications::HourglassGift),
         "48 Hours"},
        {std::string(LocalNotifications::messages[6]), "4 Weeks"},
        {"Claim your FREE Chip Bonus!" + std::string(LocalNotifications::HourglassGift),
         "Collect Bonus"},
        {"Claim your Chips now!", "Collect Bonus"},
        {"Golden Bucket Overflowing!", ""},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(LocalNotifications::GetTrackingIDFromBody(c.body), c.id) << c.body;
}

// The tap that opened the game, reported as the platform tells it.
class TrackerTest : public ::testing::Test {
protected:
    // The sink is provided before the Firebase service starts, and the dependency check is
    // answered as available before any test reports a tap. The raw pointer is taken before the
    // move, since the context then owns the sink.
    TrackerTest() {
        auto recording = std::make_unique<platform::RecordingAnalyticsSink>();
        analytics = recording.get();
        Context().Provide<AnalyticsSink>(std::move(recording));
        FirebaseInitializer::StartService(Context());
        analytics->Answer(AnalyticsSink::DependencyStatus::Available);
        Context().Service<shell::NotificationManager>().SetHandler(
            std::make_unique<RecordingHandler>(calls));
        LocalNotifications::Install(Context());
    }
    engine::Context& Context() { return driver.GetContext(); }
    std::vector<std::string> Taps() {
        std::vector<std::string> taps;
        for (const auto& event : analytics->Events()) {
            if (event.name != FirebaseEventCreator::NotificationEvent) continue;
            // An event without the parameter becomes "?", so it makes the comparison fail instead
            // of dropping out of the list.
            const auto* value = event.Find(FirebaseEventCreator::NotificationTypeParameter);
            taps.push_back(value ? std::get<std::string>(*value) : "?");
        }
        return taps;
    }
    void Start() {
        NotificationTracker::Install(driver.Scenes());
        driver.Step(2);
    }
    // Loss and gain are raised with no frame between them, so the step afterwards handles both at
    // once.
    void RegainFocus() {
        auto& events = Context().Service<engine::AppLifecycleEvents>();
        events.RaiseFocus(false);
        events.RaiseFocus(true);
        driver.Step();
    }

    engine::HeadlessDriver driver;
    platform::RecordingAnalyticsSink* analytics = nullptr;
    std::vector<RecordingHandler::Call> calls;
};

TEST_F(TrackerTest, ATapIsCountedOnceHoweverOftenTheGameRegainsFocus) {
    struct Case {
        shell::OpenedNotification opened;
        std::vector<std::string> taps;
    };
    // Ids 0 to 8 name the step by themselves. For 4711 the body decides, which gives "1 Week" in
    // the spelling of GetTrackingIDFromBody. With id -1 the tracking type is reported, and an
    // empty one reports nothing.
    const Case cases[] = {
        {{0, "t", "Claim your FREE Chip Bonus!", ""}, {"bonus"}},
        {{1, "t", "x", ""}, {"24_hours"}},
        {{4, "t", "x", ""}, {"1_week"}},
        {{7, "t", "x", ""}, {"4_weeks"}},
        {{8, "t", "x", ""}, {"bucket"}},
        // A number the service gave: the text still names the step.
        {{4711, "t", std::string(LocalNotifications::messages[3]), ""}, {"1 Week"}},
        // A remote one is reported by its tracking type.
        {{-1, "t", "news", "spring_sale"}, {"spring_sale"}},
        {{-1, "t", "news", ""}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opened.id);
        analytics->Clear();
        // Set before the tracker runs, as when a tap opens the game. The first case therefore
        // tests the tracker's start, and the later ones test a return to a running game.
        Context().Service<shell::NotificationManager>().SetOpenedNotification(c.opened);
        if (Context().Shared<NotificationTracker>().instance == nullptr) {
            Start();
        } else {
            RegainFocus();
        }
        // Two more focus gains with no new tap in between; neither may add an event.
        RegainFocus();
        RegainFocus();
        EXPECT_EQ(Taps(), c.taps);
    }
}

// Id 7 is scheduled once for each layout of the ladder, so its count tells how many layouts there
// were.
TEST_F(TrackerTest, StartAndEveryFocusGainLayTheLadderOutAgainOnlyWhileNotificationsAreOn) {
    Start();
    EXPECT_EQ(Scheduled(calls, 7).size(), 1u);
    // The permission is asked for before anything is cancelled or scheduled.
    EXPECT_EQ(calls.front().what, "request");
    RegainFocus();
    // The calls were not cleared, so this is one layout from the start and one from the focus
    // gain.
    EXPECT_EQ(Scheduled(calls, 7).size(), 2u);
    Context().Service<save::GlobalsAccessor>().SetNotificationsOn(false);
    calls.clear();
    RegainFocus();
    // With notifications off a focus gain makes no platform call at all, not even a cancel or a
    // permission request.
    EXPECT_TRUE(calls.empty());
}

}  // namespace local_notifications_test
}  // namespace paigow::economy
