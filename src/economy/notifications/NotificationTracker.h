#pragma once

#include <string>
#include <string_view>

#include "engine/Behaviour.h"
#include "engine/Event.h"
#include "shell/framework/OpenedNotification.h"

namespace paigow::engine {
class SceneManager;
}

namespace paigow::economy {

// Reports the tap that opened the game and lays the reminders out again from
// now, when it starts and at every gain of focus (the ladder always counts
// from the last time the player came back). One lives for the whole run; a
// second one destroys itself.
//
// A tap is reported once: the platform's report of it is taken when first
// read, and of the ways to name it (the game's identifier, else the text,
// else a remote notification's tracking type) only the first that applies
// is logged. Taps that reach the game while it runs (handed over by a second
// start of it) are looked for at every gain of focus and every second.
class NotificationTracker final : public engine::Behaviour {
public:
    static constexpr std::string_view NodeName = "NotificationTracker";
    static constexpr std::string_view IntentDataLog = "NOTIFICATION INTENT DATA = ID: ";
    static constexpr std::string_view TapLog = "Tracking Notification Tap Event: ";
    static constexpr std::string_view RemoteTypeLog = "REMOTE NOTIFICATION TRACKING TYPE = ";
    // How often, in real time, a running game looks for handed-over taps.
    static constexpr float HandedOverCheckSeconds = 1.0f;

    struct Shared {
        NotificationTracker* instance = nullptr;
    };

    // Puts the run's tracker among the nodes that survive scene changes.
    static NotificationTracker& Install(engine::SceneManager& scenes);

    // The analytics name of a tap on the game's identifier; empty for one
    // the game does not give out.
    static std::string TapName(int intentID);

    void CheckForClickedNotification();
    // Logs the tap on the game's identifier; false when it has no name.
    bool TrackLocalNotificationTap(int intentID);
    void TrackingRemoteNotificationTap(const std::string& trackingType);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void CheckAndReschedule();
    void Report(const shell::OpenedNotification& opened);
    void LogTap(const std::string& value);

    engine::SubscriptionSet subscriptions;
    float sinceHandedOverCheck = 0;
};

}  // namespace paigow::economy
