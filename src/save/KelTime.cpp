/*
 * Keeps a clock that is set from a server and then advanced by the device's unbiased seconds.
 * OnGameStarted must run first: it arms the first login and the focus events, and both lead to
 * GetServerTimeAsLocalTime, which picks a source or waits for the network. A good answer goes to
 * ApplyServerTime, which sets the anchor that Now reads; a failed one goes to RetryLater, which
 * comes back to the fetch after a growing wait.
 */
#include "save/KelTime.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/AppLifecycleEvents.h"
#include "engine/Context.h"
#include "engine/DeviceClock.h"
#include "engine/Log.h"
#include "engine/SceneManager.h"
#include "engine/SequenceRunner.h"
#include "save/IpStackAPI.h"
#include "save/KelNetwork.h"
#include "save/PlayFabClientAPI.h"
#include "save/PlayFabInfoQuery.h"
#include "save/PlayFabLogin.h"

namespace paigow::save {

KelTime::KelTime(engine::Context& runContext) : context(runContext) {}

engine::DateTime KelTime::Now() const {
    const engine::DeviceClock& clock = context.GetDeviceClock();
    if (!anchor) {
        return (clock.UtcNow() + clock.StandardUtcOffset()).WithKind(engine::DateTime::Kind::Local);
    }
    // With an anchor of 12:00:00 taken at 100 unbiased seconds, a reading of 130 gives 12:00:30.
    // The zone offset was added when the anchor was set, so a change of time zone shows only after
    // the next server time.
    const double elapsed = clock.UnbiasedSeconds() - anchor->unbiasedSeconds;
    return (anchor->trustedNow + engine::TimeSpan::FromSeconds(elapsed))
        .WithKind(engine::DateTime::Kind::Local);
}

void KelTime::OnGameStarted() {
    // A repeated call must not subscribe again or mark a received time as stale.
    if (started) return;
    started = true;
    hasReceivedServerTime = false;
    focusSubscription = engine::ScopedSubscription(
        context.Service<engine::AppLifecycleEvents>().ApplicationFocusEvent,
        [this](bool hasFocus) { ApplicationFocusChanged(hasFocus); });
    firstLogin = engine::ScopedSubscription(context.Service<PlayFabLogin>().OnLoggedIntoPlayfab,
                                            [this](const LoginResult&) {
                                                // Only the first login fetches from here; later ones
                                                // find no subscription.
                                                firstLogin.Reset();
                                                GetServerTimeAsLocalTime();
                                            });
}

void KelTime::ApplicationFocusChanged(bool hasFocus) {
    hasReceivedServerTime = false;
    // Before the first server time a regained focus fetches nothing, as the first login, or a wait
    // or retry that followed it, brings that time.
    if (hasFocus && DidInitialTimeGrab()) GetServerTimeAsLocalTime();
}

void KelTime::GetServerTimeAsLocalTime() {
    // This fetch takes the place of a retry still waiting.
    CancelRetry();
    if (!context.Shared<KelNetwork>().InternetReachable) {
        // One wait is enough, however many fetches found the device offline.
        if (waitingForReachability) return;
        waitingForReachability = true;
        reachabilityWait = engine::ScopedSubscription(
            context.Shared<KelNetwork>().OnInternetStateChanged, [this](bool) {
                // The flag is cleared before fetching again. If the device is still offline, the
                // fetch then sets up a new wait; with the flag left on it would return early and
                // nothing would be waiting.
                waitingForReachability = false;
                reachabilityWait.Reset();
                GetServerTimeAsLocalTime();
            });
        return;
    }
    if (context.Service<PlayFabClientAPI>().IsClientLoggedIn()) {
        FetchFromPlayFab();
    } else {
        FetchFromIpStack();
    }
}

void KelTime::FetchFromPlayFab() {
    context.Service<PlayFabInfoQuery>().GetServerTime(
        [this](engine::DateTime serverUtc) { ApplyServerTime(serverUtc); },
        [this](const PlayFabError& error) {
            context.GetLog().Error(std::string(PlayFabTimeErrorLog) + error.Report());
            RetryLater();
        });
}

void KelTime::FetchFromIpStack() {
    context.Service<IpStackAPI>().GetServerTimeAsync(false, [this](const ServerTimeResponse& time) {
        if (time.WasSuccess) {
            ApplyServerTime(time.DateTime);
        } else {
            context.GetLog().Error(IpStackTimeErrorLog);
            RetryLater();
        }
    });
}

void KelTime::ApplyServerTime(engine::DateTime serverUtc) {
    const engine::DeviceClock& clock = context.GetDeviceClock();
    // A server time of 10:00 UTC in a zone two hours ahead is stored as 12:00, paired with the
    // unbiased reading of this moment.
    anchor = Anchor{serverUtc + clock.StandardUtcOffset(), clock.UnbiasedSeconds()};
    hasReceivedServerTime = true;
    nextRetrySeconds = FirstRetrySeconds;
    // Fetches can overlap, so a retry left by one that failed may still be pending when another
    // succeeds.
    CancelRetry();
    // Raised last, so listeners already find the new anchor and HasReceivedServerTime() true.
    OnServerTimeReceived.Raise(Now());
}

void KelTime::RetryLater() {
    // Without a running app there is no frame loop to wait in.
    if (context.Find<engine::SceneManager>() == nullptr) return;
    CancelRetry();
    // The wait is taken before doubling, so failures in a row wait 1, 2, 4, 8, 16, 32 and then 60
    // seconds each time.
    const float wait = nextRetrySeconds;
    nextRetrySeconds = std::min(nextRetrySeconds * 2, LongestRetrySeconds);
    retry = engine::SequenceRunner::StartGlobalSequence(context, RetryAfter(wait));
}

void KelTime::CancelRetry() {
    if (retry) engine::SequenceRunner::StopGlobalSequence(context, retry);
    retry = {};
}

engine::Sequence KelTime::RetryAfter(float seconds) {
    // Real time: the game's speed setting must not hurry the server.
    co_await engine::SecondsRealtime{seconds};
    // The handle is dropped first because the fetch starts with CancelRetry, which would otherwise
    // stop the very sequence that is running this code.
    retry = {};
    GetServerTimeAsLocalTime();
}

int KelTime::GetRemainingSeconds(engine::DateTime currentTime, engine::DateTime timerStarted,
                                 int waitingTimeSeconds) {
    const double elapsed = (currentTime - timerStarted).TotalSeconds();
    // A start time in the future counts as a finished timer, not as a longer wait.
    if (elapsed < 0) return 0;
    const double remaining = static_cast<double>(waitingTimeSeconds) - elapsed;
    if (!(remaining > 0)) return 0;
    // The fraction is dropped: 60 seconds with 12.4 gone leaves 47. The result lies between 0 and
    // waitingTimeSeconds, so it fits an int.
    return static_cast<int>(std::trunc(remaining));
}

std::string KelTime::FormatTimeForTimer(int seconds) {
    // Like the platform's hh\:mm\:ss of a time span: the parts without sign.
    const std::int64_t magnitude = std::llabs(static_cast<std::int64_t>(seconds));
    char text[16];
    // 90061 seconds is one day, 1 hour, 1 minute and 1 second, and shows as "01:01:01".
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", static_cast<int>(magnitude / 3600 % 24),
                  static_cast<int>(magnitude / 60 % 60), static_cast<int>(magnitude % 60));
    return text;
}

engine::DateTime KelTime::Parse(std::optional<std::string_view> dateTimeString) const {
    const engine::DeviceClock& clock = context.GetDeviceClock();
    if (!dateTimeString) {
        context.GetLog().Error("DATE TIME STRING IS NULL!!!");
    } else if (auto parsed = DateParser::TryParse(*dateTimeString, clock)) {
        return *parsed;
    }
    // Reached for a null text too, which therefore logs two errors, this one with nothing after
    // the colon.
    context.GetLog().Error("Could not parse: " + std::string(dateTimeString.value_or("")));
    // Uses the device clock's date rather than the trusted Now(). The returned value does not tell
    // callers that parsing failed; only the log does.
    return clock.Now().Date().WithKind(engine::DateTime::Kind::Local);
}

}  // namespace paigow::save
