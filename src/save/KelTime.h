#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "engine/DateTime.h"
#include "engine/Event.h"
#include "engine/Sequence.h"
#include "engine/SequenceScheduler.h"
#include "save/DateParser.h"

namespace paigow::engine {
class Context;
}

namespace paigow::save {

// The game's trusted clock, which every timer reads: the local time of the
// device's time zone without daylight saving (UTC plus the zone's standard
// offset), set from the cloud service's clock (or, logged out, the location
// lookup's) after the first login and again whenever the game regains focus.
// Between two server times it runs on the device's unbiased clock, so
// setting the device clock does not move it. Reached as
// context.Service<save::KelTime>().
class KelTime {
public:
    static constexpr std::array<std::string_view, 23> defaultDateTimeFormats =
        DateParser::defaultDateTimeFormats;
    static constexpr std::string_view PlayFabTimeErrorLog =
        "Error while getting Time from Playfab Server: \n";
    static constexpr std::string_view IpStackTimeErrorLog =
        "Error while trying to get time from IPStack.";
    // A failed fetch is tried again after a wait that doubles from the first
    // to the longest, and starts again from the first after a success.
    static constexpr float FirstRetrySeconds = 1.0f;
    static constexpr float LongestRetrySeconds = 60.0f;

    explicit KelTime(engine::Context& context);
    KelTime(const KelTime&) = delete;
    KelTime& operator=(const KelTime&) = delete;

    // The trusted local time (kind Local). Before the first server time it
    // is the device's UTC plus its standard offset: the same base as after.
    engine::DateTime Now() const;
    // True from the arrival of a server time to the next focus change.
    bool HasReceivedServerTime() const { return hasReceivedServerTime; }
    // True once a server time has been applied.
    bool DidInitialTimeGrab() const { return anchor.has_value(); }
    // The trusted now when each server time arrives.
    engine::Event<engine::DateTime> OnServerTimeReceived;

    // Once, when the process starts: listens to the app's focus and fetches
    // the first server time right after the first login.
    void OnGameStarted();
    // Marks the time stale; regaining focus fetches again once a first
    // server time has come.
    void ApplicationFocusChanged(bool hasFocus);
    // Starts one fetch: offline it waits for the next reachability change;
    // logged in it asks the cloud service, else the location lookup. Fetches
    // may overlap; the last answer to arrive wins.
    void GetServerTimeAsLocalTime();

    // Whole seconds left of a timer of waitingTimeSeconds started at
    // timerStarted; 0 when it is over or seems to start in the future.
    static int GetRemainingSeconds(engine::DateTime currentTime, engine::DateTime timerStarted,
                                   int waitingTimeSeconds);
    // hh:mm:ss; whole days are not shown.
    static std::string FormatTimeForTimer(int seconds);

    // Like DateParser::Parse, except that no text at all logs
    // "DATE TIME STRING IS NULL!!!" first, and that a text nothing reads
    // gives the device's today at midnight.
    engine::DateTime Parse(std::optional<std::string_view> dateTimeString) const;

private:
    // A server time and where the unbiased clock stood when it came.
    struct Anchor {
        engine::DateTime trustedNow;
        double unbiasedSeconds = 0;
    };

    void FetchFromPlayFab();
    void FetchFromIpStack();
    void ApplyServerTime(engine::DateTime serverUtc);
    void RetryLater();
    void CancelRetry();
    engine::Sequence RetryAfter(float seconds);

    engine::Context& context;
    std::optional<Anchor> anchor;
    bool hasReceivedServerTime = false;
    bool started = false;
    bool waitingForReachability = false;
    float nextRetrySeconds = FirstRetrySeconds;
    engine::SequenceHandle retry;
    engine::ScopedSubscription focusSubscription;
    engine::ScopedSubscription firstLogin;
    engine::ScopedSubscription reachabilityWait;
};

}  // namespace paigow::save
