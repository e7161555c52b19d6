#pragma once

#include <array>
#include <string>
#include <string_view>

#include "shell/framework/ILocalNotifications.h"

namespace paigow::engine {
class Context;
}

namespace paigow::economy {

// The game's reminders: the ladder of seven from a day to four weeks after
// the player last came back, the free bonus when it can be collected again
// and the full golden bucket. Their texts and timings live here; the
// framework's NotificationManager shows them on the platform. Reached as
// context.Service<economy::LocalNotifications>(); Install also hooks it to
// the free bonus and the bucket and to the options screen.
class LocalNotifications final : public shell::ILocalNotifications {
public:
    static constexpr std::string_view titleBase = "Pai Gow Poker";
    static constexpr int FirstLadderId = 1;
    static constexpr int LastLadderId = 7;

    // The emoji suffixes, each led by a zero-width joiner.
    static constexpr std::string_view HourglassGift = "\u200D\u23F3\u200D\U0001F381";
    static constexpr std::string_view JokerArrow = "\u200D\U0001F0CF\u200D\u27A1";
    static constexpr std::string_view JokerStar = "\u200D\U0001F0CF\u200D\u2B50";
    static constexpr std::string_view DragonGift = "\u200D\U0001F409\u200D\U0001F381";
    static constexpr std::string_view Moneybag = "\u200D\U0001F4B0";
    static constexpr std::string_view Phone = "\u200D\U0001F4F2";
    static constexpr std::string_view SadArrow = "\u200D\U0001F625\u200D\u27A1";
    static constexpr std::string_view MoneyFaceDollar = "\u200D\U0001F911\u200D\U0001F4B5";

    static constexpr std::string_view Star = "\u2B50";
    static constexpr std::string_view Trophy = "\U0001F3C6";
    static constexpr std::string_view Dragon = "\U0001F432";

    static constexpr std::array<std::string_view, 7> messages = {
        "Come back and play the best Pai Gow Poker game on mobile!",
        "Don\u2019t miss out on your free chip Bonus!",
        "The most realistic Pai Gow Poker game on mobile!",
        "Your FREE GIFT is ready! Get it before it expires!",
        "Will your next hand be a Straight Flush? Find out now!",
        "Haven't seen you in a while. Get back in the game!",
        "Last chance: come back now and redeem your free Bonus!",
    };
    // Delays of the ladder's steps, in seconds: 24, 48 and 72 hours, then
    // one to four weeks.
    static constexpr std::array<long long, 7> ladderDelays = {86400,   172800,  259200, 604800,
                                                              1209600, 1814400, 2419200};
    // What the analytics call a tap on each step, by its text.
    static constexpr std::array<std::string_view, 7> ladderTrackingIDs = {
        "24 Hours", "48 Hours", "72 Hours", "1 Week", "2 Weeks", "3 Weeks", "4 Weeks"};
    static constexpr std::string_view CollectBonusTrackingID = "Collect Bonus";

    static constexpr std::string_view titleFreeChips2 = "We miss you!";
    static constexpr std::string_view titleFreeChips3 = "Your bonus is ready";
    static constexpr std::string_view messageFreeChips1 = "Claim your FREE Chip Bonus!";
    static constexpr std::string_view messageFreeChips2 = "Claim your FREE Chip Bonus!";
    static constexpr std::string_view messageFreeChips3 = "Claim your Chips now!";

    static constexpr std::string_view BucketTitleEmoji =
        "\U0001F4A5\u200D\U0001F4B0Golden Bucket Overflowing!\U0001F4B0\u200D\U0001F4A5";
    static constexpr std::string_view BucketTextEmoji =
        "Your Golden Bucket is full! Claim now for the ultimate value! \u27A1";
    static constexpr std::string_view BucketTitle = "Golden Bucket Overflowing!";
    static constexpr std::string_view BucketText =
        "Your Golden Bucket is full! Claim now for the ultimate value!";
    // The first fill after a purchase is reminded this much later, and so is
    // a fill more than a week after the last reminder moment...
    static constexpr long long BucketFirstReminderSeconds = 10800;
    // ... any other fill a week later.
    static constexpr long long BucketRepeatReminderSeconds = 604800;

    explicit LocalNotifications(engine::Context& context);

    // Makes it the options screen's reminders and hooks it to the free
    // bonus's collection and the bucket's fill and purchase.
    static LocalNotifications& Install(engine::Context& context);

    // Whether titles and texts carry emoji; KelEmoji's answer unless set.
    bool EmojiSupported() const { return emojiSupported; }
    void SetEmojiSupported(bool supported) { emojiSupported = supported; }

    std::string titleStars() const;
    std::string titleTrophys() const;
    std::string titleDragon() const;

    // The ladder again from now, then the free bonus's reminder.
    void ScheduleNotifications() override;
    // Identifiers 0 to 7; the bucket's reminder stays.
    void CancelNotifications();
    // Nothing while the bonus can be collected; else one of three texts for
    // the moment it can.
    void ScheduleFreeBonusNotification();
    // Run when the bucket has just become full.
    void SetBucketNotification();
    int BucketNotificationRemainingSeconds();

    static std::string GetTrackingIDFromBody(std::string_view body);

private:
    engine::Context& context;
    bool emojiSupported;
};

}  // namespace paigow::economy
