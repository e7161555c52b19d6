/*
 * Turns the game's reminder texts and delays into requests to the notification manager. Install
 * connects it: the free bonus and the bucket call back into it through stored functions.
 * Identifiers keep the kinds apart, so the ladder and the free bonus are cancelled and set again
 * together, while the bucket's reminder goes its own way, guided by a time stamp the bucket
 * handler keeps. One emoji flag picks decorated or plain wording for them all.
 */
#include "economy/notifications/LocalNotifications.h"

#include <cmath>

#include "economy/bucket/BucketHandler.h"
#include "economy/freebonus/FreeBonus.h"
#include "economy/notifications/KelEmoji.h"
#include "engine/Context.h"
#include "engine/DateTime.h"
#include "engine/Random.h"
#include "save/GlobalsAccessor.h"
#include "save/KelTime.h"
#include "shell/framework/NotificationManager.h"

namespace paigow::economy {

namespace {

std::string Decorated(std::string_view mark, std::string_view title) {
    std::string decorated(mark);
    decorated += title;
    decorated += mark;
    return decorated;
}

}  // namespace

LocalNotifications::LocalNotifications(engine::Context& run)
    : context(run), emojiSupported(KelEmoji::IsSupported(run)) {}

LocalNotifications& LocalNotifications::Install(engine::Context& context) {
    LocalNotifications& notifications = context.Service<LocalNotifications>();
    // Provided only if no other reminders are registered, so a second Install, or one after a
    // substitute was put in place, leaves the existing one.
    if (context.Find<shell::ILocalNotifications>() == nullptr)
        context.ProvideReference<shell::ILocalNotifications>(notifications);
    LocalNotifications* self = &notifications;
    // The hooks hold plain pointers, so the service and the context must outlive any call made
    // through them.
    context.Shared<FreeBonus>().ScheduleFreeBonusNotification = [self] {
        self->ScheduleFreeBonusNotification();
    };
    BucketHandler& bucket = BucketHandler::Install(context);
    bucket.SetBucketNotification = [self] { self->SetBucketNotification(); };
    engine::Context* run = &context;
    bucket.CancelNotification = [run](int id) {
        run->Service<shell::NotificationManager>().CancelNotification(id);
    };
    return notifications;
}

std::string LocalNotifications::titleStars() const {
    return Decorated(Star, titleBase);
}

std::string LocalNotifications::titleTrophys() const {
    return Decorated(Trophy, titleBase);
}

std::string LocalNotifications::titleDragon() const {
    return Decorated(Dragon, titleBase);
}

void LocalNotifications::ScheduleNotifications() {
    CancelNotifications();
    const std::array<std::string, 7> titles = {titleStars(),   titleDragon(), titleTrophys(),
                                               titleDragon(),  titleTrophys(), titleDragon(),
                                               titleStars()};
    static constexpr std::array<std::string_view, 7> suffixes = {
        JokerArrow, HourglassGift, Phone, Moneybag, JokerStar, SadArrow, MoneyFaceDollar};
    auto& manager = context.Service<shell::NotificationManager>();
    // The arrays run in parallel by step: step 3 gets the dragon title, the FREE GIFT message, the
    // money bag, identifier 4 and 604800 seconds, one week.
    for (std::size_t step = 0; step < messages.size(); ++step) {
        std::string text(messages[step]);
        if (emojiSupported) text += suffixes[step];
        manager.ScheduleNotification(emojiSupported ? titles[step] : std::string(titleBase), text,
                                     FirstLadderId + static_cast<int>(step), ladderDelays[step]);
    }
    ScheduleFreeBonusNotification();
}

void LocalNotifications::CancelNotifications() {
    auto& manager = context.Service<shell::NotificationManager>();
    for (int id = FreeBonusNotificationId; id <= LastLadderId; ++id) manager.CancelNotification(id);
}

void LocalNotifications::ScheduleFreeBonusNotification() {
    const FreeBonus bonus(context);
    // A bonus that can be collected already has no later moment to announce.
    if (bonus.IsClaimable()) return;
    std::string title;
    std::string text;
    switch (context.GetRandom().Range(0, 3)) {
        case 0:
            title = titleBase;
            text = messageFreeChips1;
            if (emojiSupported) text += HourglassGift;
            break;
        case 1:
            title = emojiSupported ? Decorated(Dragon, titleFreeChips2) : titleFreeChips2;
            text = messageFreeChips2;
            if (emojiSupported) text += HourglassGift;
            break;
        // Takes every value but 0 and 1, so title and text are always filled.
        default:
            title = titleFreeChips3;
            text = messageFreeChips3;
            if (emojiSupported) text += DragonGift;
            break;
    }
    context.Service<shell::NotificationManager>().ScheduleNotification(
        title, text, FreeBonusNotificationId, bonus.GetRemainingTime());
}

void LocalNotifications::SetBucketNotification() {
    auto& manager = context.Service<shell::NotificationManager>();
    // Cancelled before the full check, so a bucket that is no longer full loses its old reminder.
    manager.CancelNotification(BucketNotificationId);
    BucketHandler& bucket = BucketHandler::Install(context);
    if (!bucket.BucketMaxedOut()) return;
    // A moment still ahead is kept, so repeated calls do not push it back. Once passed, its age
    // decides: 8 days (691200 seconds) is over a week and gives three hours, 2 days (172800) gives
    // another week.
    if (BucketNotificationRemainingSeconds() == 0) {
        const engine::DateTime now = context.Service<save::KelTime>().Now();
        const engine::DateTime stamp = bucket.NotificationTimeStamp();
        const bool longAgo =
            stamp == engine::DateTime::MinValue() ||
            (now - stamp).TotalSeconds() > static_cast<double>(BucketRepeatReminderSeconds);
        const long long wait = longAgo ? BucketFirstReminderSeconds : BucketRepeatReminderSeconds;
        bucket.SetNotificationTimeStamp(now.AddSeconds(static_cast<double>(wait)));
    }
    // Checked after the stamp is stored, so the reminder moment moves on even with notifications
    // switched off.
    if (!context.Service<save::GlobalsAccessor>().NotificationsOn()) return;
    manager.ScheduleNotification(
        std::string(emojiSupported ? BucketTitleEmoji : BucketTitle),
        std::string(emojiSupported ? BucketTextEmoji : BucketText), BucketNotificationId,
        BucketNotificationRemainingSeconds());
}

// Rounds down, so with half a second left it returns 0, which SetBucketNotification takes as
// passed.
int LocalNotifications::BucketNotificationRemainingSeconds() {
    const engine::DateTime stamp = BucketHandler::Install(context).NotificationTimeStamp();
    const double seconds = (stamp - context.Service<save::KelTime>().Now()).TotalSeconds();
    if (seconds <= 0) return 0;
    // A stamp decades ahead (a damaged save) still fits the delay.
    return seconds >= 2147483647.0 ? 2147483647 : static_cast<int>(std::floor(seconds));
}

// Searches for the plain message inside the body, so emoji suffixes do not matter. Text that
// matches neither the ladder nor the free bonus, the bucket's included, gives an empty string.
std::string LocalNotifications::GetTrackingIDFromBody(std::string_view body) {
    for (std::size_t step = 0; step < messages.size(); ++step) {
        if (body.find(messages[step]) != std::string_view::npos)
            return std::string(ladderTrackingIDs[step]);
    }
    for (const std::string_view message : {messageFreeChips1, messageFreeChips2, messageFreeChips3}) {
        if (body.find(message) != std::string_view::npos) return std::string(CollectBonusTrackingID);
    }
    return {};
}

}  // namespace paigow::economy
