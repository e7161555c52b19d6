/*
 * Pins down the free bonus timer: how the remaining seconds follow from the stored collection and
 * the trusted clock, what a claim or a reset changes, and how the countdown is written. The tests
 * write the stamp into the store directly and then move the device's clock. Once a server time has
 * arrived, advancing the device's clock moves the trusted clock too; before that, the bonus stays
 * closed whatever the device's clock says.
 */
#include "economy/freebonus/FreeBonus.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "economy/freebonus/FreeBonusDevice.h"
#include "engine/DateTime.h"
#include "engine/KeyValueStore.h"
#include "save/GlobalsAccessor.h"
#include "save/InvariantText.h"
#include "save/KelTime.h"

namespace paigow::economy {
namespace {

using engine::DateTime;
using engine::TimeSpan;
using test::FreeBonusDevice;

// The cases share one device, so the clock runs on from one to the next. Each case therefore reads
// the trusted now afresh and places its stamp relative to it.
TEST(FreeBonusTest, RemainingTimeCountsFromTheLastCollectionOnTheTrustedClock) {
    struct Case {
        std::string_view what;
        // The stored collection, in seconds from the trusted now; none: never.
        std::optional<double> collectedFromNow;
        // How far the clock is advanced between writing the stamp and asking for the remaining
        // time.
        double secondsLater;
        int remaining;
        bool claimable;
        // The stored moment was taken for a wrong clock's and started again.
        bool restarted;
    };
    // A stamp 5 s ahead gives 7200 + 5 = 7205 and is kept. At 20 s ahead the first reading still
    // gives 7220, but the stamp is rewritten to the current time, so the next reading gives 7200.
    // The limit for a stamp ahead of the clock lies somewhere between the two.
    const Case cases[] = {
        {"never collected", std::nullopt, 0, 0, true, false},
        {"just collected", 0, 0, 7200, false, false},
        {"one second left", 0, 7199, 1, false, false},
        {"due", 0, 7200, 0, true, false},
        {"long past", 0, 86400, 0, true, false},
        {"collected 5 s ahead of the clock", 5, 0, 7205, false, false},
        {"collected 20 s ahead of the clock", 20, 0, 7220, false, true},
    };
    FreeBonusDevice device;
    device.ReceiveServerTime();
    const FreeBonus bonus(device.Context());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const DateTime now = device.Clock().Now();
        if (c.collectedFromNow) {
            device.SetStamp(now.AddSeconds(*c.collectedFromNow));
        } else {
            device.driver.Store().DeleteKey(FreeBonus::TimestampKey);
        }
        // Taken after the stamp is written and before the timer is asked, so a later difference
        // can only come from the reading itself.
        const std::string stored = device.Stamp();
        device.driver.DeviceClock().Advance(TimeSpan::FromSeconds(c.secondsLater));

        // This reading may rewrite the stamp, so it has to come before the checks on the stored
        // text.
        EXPECT_EQ(bonus.GetRemainingTime(), c.remaining);
        if (c.restarted) {
            EXPECT_EQ(device.Stamp(), save::InvariantText::FormatDate(device.Clock().Now()));
            EXPECT_EQ(bonus.GetRemainingTime(), FreeBonus::secondsToWait);
        } else {
            EXPECT_EQ(device.Stamp(), stored);
        }
        EXPECT_EQ(bonus.IsClaimable(), c.claimable);
    }
}

// Each case needs a device of its own, because it has to begin in a run that has received no
// server time. The stamp is an hour before StartUtc, and the service stays at StartUtc, so 7200 -
// 3600 = 3600 seconds remain however the device's clock was moved.
TEST(FreeBonusTest, BeforeAServerTimeInThisRunTheBonusWaitsWhateverTheDeviceClockSays) {
    struct Case {
        std::string_view what;
        bool collectedAnHourAgo;
        // How far the player has moved the device's clock.
        TimeSpan deviceClockMoved;
        // Once the service's time has come.
        int remaining;
        std::string_view text;
    };
    const Case cases[] = {
        {"never collected", false, TimeSpan(), 0, "0:00:00"},
        {"collected, clock untouched", true, TimeSpan(), 3600, "1:00:00"},
        {"collected, clock set back a day", true, TimeSpan::FromDays(-1), 3600, "1:00:00"},
        {"collected, clock set two hours on", true, TimeSpan::FromHours(2), 3600, "1:00:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FreeBonusDevice device;
        const FreeBonus bonus(device.Context());
        if (c.collectedAnHourAgo) device.SetStamp(FreeBonusDevice::StartUtc().AddHours(-1));
        const std::string stored = device.Stamp();
        // Only the device's clock moves here. Set back a day, it sees the stamp 23 hours ahead;
        // set two hours on, it sees a collection three hours old, which would look due if this
        // clock were believed.
        device.driver.DeviceClock().SetTime(FreeBonusDevice::StartUtc() + c.deviceClockMoved,
                                            TimeSpan());

        EXPECT_FALSE(bonus.IsClaimable());
        EXPECT_EQ(bonus.RemainingTimeText(), FreeBonus::ConnectingText);
        EXPECT_EQ(bonus.RemainingTimeText(true), FreeBonus::ConnectingText);
        // Asked for the countdown, a clock set back must not restart the
        // interval early.
        bonus.GetRemainingTime();
        EXPECT_EQ(device.Stamp(), stored);

        device.ReceiveServerTime();
        EXPECT_EQ(bonus.GetRemainingTime(), c.remaining);
        // Claimable exactly when nothing remains: true for the player who never collected, false
        // with 3600 seconds to go.
        EXPECT_EQ(bonus.IsClaimable(), c.remaining == 0);
        EXPECT_EQ(bonus.RemainingTimeText(), c.text);
        EXPECT_EQ(device.Stamp(), stored);
    }
}

// Follows one device through three claims and a reset, so each expected count builds on the steps
// before it.
TEST(FreeBonusTest, AClaimBooksOneCollectionAndRestartsTheTimer) {
    FreeBonusDevice device;
    device.ReceiveServerTime();
    auto& globals = device.Context().Service<save::GlobalsAccessor>();
    globals.SetNotificationsOn(true);
    int reminders = 0;
    // The hook is set on the context's shared FreeBonus, while the claims below go through a
    // separate object on the same context. The reminder count shows that such an object still
    // reaches the shared hook.
    device.Context().Shared<FreeBonus>().ScheduleFreeBonusNotification = [&reminders] {
        ++reminders;
    };
    const FreeBonus bonus(device.Context());
    ASSERT_TRUE(bonus.IsClaimable());

    bonus.Claimed();
    const std::string claimedAt = save::InvariantText::FormatDate(device.Clock().Now());
    EXPECT_EQ(bonus.ClaimedFreeBonuses(), 1);
    // The fallback of -1 is no possible count, so a missing key cannot pass for a stored claim.
    EXPECT_EQ(device.driver.Store().GetInt(FreeBonus::ClaimedKey, -1), 1);
    EXPECT_EQ(device.Stamp(), claimedAt);
    EXPECT_EQ(bonus.GetRemainingTime(), FreeBonus::secondsToWait);
    EXPECT_FALSE(bonus.IsClaimable());
    EXPECT_EQ(reminders, 1);

    // A second claim in the same frame counts, but the timer stays as it was.
    bonus.Claimed();
    EXPECT_EQ(bonus.ClaimedFreeBonuses(), 2);
    EXPECT_EQ(device.Stamp(), claimedAt);
    EXPECT_EQ(bonus.GetRemainingTime(), FreeBonus::secondsToWait);

    // With notifications off, no reminder.
    globals.SetNotificationsOn(false);
    // Advances by exactly the waiting time, the first moment at which the bonus is due again.
    device.driver.DeviceClock().Advance(TimeSpan::FromSeconds(FreeBonus::secondsToWait));
    ASSERT_TRUE(bonus.IsClaimable());
    bonus.Claimed();
    EXPECT_EQ(bonus.ClaimedFreeBonuses(), 3);
    EXPECT_EQ(bonus.GetRemainingTime(), FreeBonus::secondsToWait);
    // The first two claims raised one reminder each; the third, made with notifications off, added
    // none.
    EXPECT_EQ(reminders, 2);

    // The developer menu's reset opens it at once.
    bonus.Reset();
    EXPECT_TRUE(bonus.IsClaimable());
    // The reset touches the timer only: the three claims stay counted.
    EXPECT_EQ(bonus.ClaimedFreeBonuses(), 3);
}

TEST(FreeBonusTest, TheCountdownReadsAsHoursMinutesAndSeconds) {
    struct Case {
        int seconds;
        bool fixedWidth;
        std::string_view text;
    };
    // 5025 is 1 × 3600 + 23 × 60 + 45, hence 1:23:45. Minutes and seconds are padded to two
    // digits, hours are not. 7220 is longer than the waiting time but has to be written correctly
    // too, since a stamp ahead of the clock can produce it.
    const Case cases[] = {
        {59, false, "0:00:59"},
        {5025, false, "1:23:45"},
        {7200, false, "2:00:00"},
        {7220, false, "2:00:20"},
        {5025, true,
         "<mspace=0.7em>1</mspace>:<mspace=0.7em>23</mspace>:<mspace=0.7em>45</mspace>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(FreeBonus::FormatRemainingTime(c.seconds, c.fixedWidth), c.text);
    }
}

}  // namespace
}  // namespace paigow::economy
