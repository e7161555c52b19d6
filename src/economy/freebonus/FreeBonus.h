#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "save/PlayerPrefKeys.h"

namespace paigow::engine {
class Context;
class KeyValueStore;
}  // namespace paigow::engine

namespace paigow::economy {

// The free gift of chips the player may collect every two hours. The timer
// is nothing but the moment of the last collection, kept in the synchronised
// save and read on the trusted clock, so neither a restart nor a device clock
// moved back collects it twice. All of its state is class-wide (Shared, and
// the store), so any FreeBonus made on the same context is the same one.
//
// The bonus is collectable only once the trusted clock has had a server time
// in this run: until then the clock is the device's own, which the player
// may have set anywhere, and the screens say "Connecting..." instead of a
// countdown. Against the game's own embedded service that server time is the
// device's clock as well, so on a machine with no server of its own a clock
// set back still goes unnoticed; only a real server closes that gap.
class FreeBonus {
public:
    static constexpr int secondsToWait = 7200;
    // A stored moment further than this in the trusted clock's future was
    // written by a wrong clock: the timer starts again from now.
    static constexpr int FutureToleranceSeconds = 10;
    static constexpr std::string_view TimestampKey = save::PlayerPrefKeys::FREE_COINS_TIMESTAMP;
    static constexpr std::string_view ClaimedKey = save::PlayerPrefKeys::CLAIMED_FREE_BONUSES;
    static constexpr std::string_view ConnectingText = "Connecting...";
    static constexpr std::string_view BookingFailedLog = "The free bonus collection was not saved";

    struct Shared {
        // Schedules the reminder for the moment the bonus is collectable
        // again; set by whoever keeps the local notifications. Without it a
        // collection schedules nothing.
        std::function<void()> ScheduleFreeBonusNotification;
    };

    explicit FreeBonus(engine::Context& context);

    // Whole seconds until the next collection, never negative.
    int GetRemainingTime() const;
    bool IsClaimable() const;
    // The trusted clock has had a server time in this run.
    bool HasTrustedTime() const;
    // "Connecting..." until the trusted clock has had a server time,
    // then the remaining time as FormatRemainingTime writes it.
    std::string RemainingTimeText(bool fixedWidthDigits = false) const;

    // Starts the interval from the trusted clock's now.
    void SetTimer() const;
    // Books one collection: the count and the timer together, then the
    // reminder when the player wants notifications.
    void Claimed() const;
    // Makes the bonus collectable at once (the developer menu).
    void Reset() const;

    std::int32_t ClaimedFreeBonuses() const;
    void SetClaimedFreeBonuses(std::int32_t value) const;

    // Hours (not zero-filled), minutes and seconds: 5025 is "1:23:45". With
    // fixedWidthDigits each number is wrapped in "<mspace=0.7em>" ...
    // "</mspace>", so that a ticking countdown does not wobble.
    static std::string FormatRemainingTime(int seconds, bool fixedWidthDigits = false);

private:
    engine::KeyValueStore& Store() const;
    void StoreMoment(double secondsFromNow) const;

    engine::Context& context;
};

}  // namespace paigow::economy
