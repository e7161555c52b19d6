#include "economy/notifications/NotificationTracker.h"

#include <array>

#include "economy/FirebaseEventCreator.h"
#include "economy/notifications/LocalNotifications.h"
#include "engine/AppLifecycleEvents.h"
#include "engine/Clock.h"
#include "engine/Context.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "save/GlobalsAccessor.h"
#include "shell/framework/ILocalNotifications.h"
#include "shell/framework/NotificationManager.h"

namespace paigow::economy {

namespace {

// The reported tap and one handed over per identifier of the game.
constexpr int MostTapsPerLook = 10;

constexpr std::array<std::string_view, 9> TapNames = {
    "bonus", "24_hours", "48_hours", "72_hours", "1_week", "2_weeks", "3_weeks", "4_weeks", "bucket"};

}  // namespace

NotificationTracker& NotificationTracker::Install(engine::SceneManager& scenes) {
    return scenes.PersistentScene()
        .CreateRoot(std::string(NodeName))
        .AddBehaviour<NotificationTracker>();
}

std::string NotificationTracker::TapName(int intentID) {
    if (intentID < 0 || intentID >= static_cast<int>(TapNames.size())) return {};
    return std::string(TapNames[static_cast<std::size_t>(intentID)]);
}

void NotificationTracker::Awake() {
    auto& state = shared<NotificationTracker>();
    if (state.instance != nullptr && state.instance != this) {
        node().Destroy();
        return;
    }
    state.instance = this;
    if (auto* scenes = context().Find<engine::SceneManager>()) scenes->DontDestroyOnLoad(node());
    subscriptions.Add(context().Service<engine::AppLifecycleEvents>().OnApplicationFocus,
                      [this](bool hasFocus) {
                          if (hasFocus) CheckAndReschedule();
                      });
}

void NotificationTracker::Start() {
    if (shared<NotificationTracker>().instance != this) return;
    // Once a run, as a login does on the phones: the platform's side of the
    // switch (on the desktop the helper and its autostart entry) follows it.
    if (context().Service<save::GlobalsAccessor>().NotificationsOn())
        context().Service<shell::NotificationManager>().RequestNotificationPermission();
    CheckAndReschedule();
}

void NotificationTracker::Update() {
    if (shared<NotificationTracker>().instance != this) return;
    // Real time: a game paused or sped up still hears a tap within a second.
    sinceHandedOverCheck += context().GetClock().UnscaledDeltaTime();
    if (sinceHandedOverCheck < HandedOverCheckSeconds) return;
    sinceHandedOverCheck = 0;
    CheckForClickedNotification();
}

void NotificationTracker::OnDestroy() {
    subscriptions.Clear();
    auto& state = shared<NotificationTracker>();
    if (state.instance == this) state.instance = nullptr;
}

void NotificationTracker::CheckAndReschedule() {
    CheckForClickedNotification();
    if (!context().Service<save::GlobalsAccessor>().NotificationsOn()) return;
    if (auto* reminders = context().Find<shell::ILocalNotifications>())
        reminders->ScheduleNotifications();
}

void NotificationTracker::CheckForClickedNotification() {
    auto& notifications = context().Service<shell::NotificationManager>();
    // Several taps may have been handed over since the last look; a source
    // that never runs dry must not hold up the frame, the rest waits.
    for (int looked = 0; looked < MostTapsPerLook; ++looked) {
        const std::optional<shell::OpenedNotification> opened =
            notifications.TakeOpenedNotification();
        if (!opened) return;
        Report(*opened);
    }
}

void NotificationTracker::Report(const shell::OpenedNotification& opened) {
    context().GetLog().Info(std::string(IntentDataLog) + std::to_string(opened.id) + " ... " +
                            opened.title + " ... " + opened.text);
    if (TrackLocalNotificationTap(opened.id)) return;
    // Identifiers the service gave out itself: the text still tells the step.
    const std::string byBody = LocalNotifications::GetTrackingIDFromBody(opened.text);
    if (!byBody.empty()) {
        LogTap(byBody);
        return;
    }
    if (!opened.trackingType.empty()) {
        context().GetLog().Info(std::string(RemoteTypeLog) + opened.trackingType);
        TrackingRemoteNotificationTap(opened.trackingType);
    }
}

bool NotificationTracker::TrackLocalNotificationTap(int intentID) {
    const std::string name = TapName(intentID);
    if (name.empty()) return false;
    LogTap(name);
    return true;
}

void NotificationTracker::TrackingRemoteNotificationTap(const std::string& trackingType) {
    if (!trackingType.empty()) LogTap(trackingType);
}

void NotificationTracker::LogTap(const std::string& value) {
    context().GetLog().Info(std::string(TapLog) + value);
    context().Service<FirebaseEventCreator>().LogEvent(
        FirebaseEventCreator::NotificationEvent,
        AnalyticsParameter(std::string(FirebaseEventCreator::NotificationTypeParameter), value));
}

}  // namespace paigow::economy
