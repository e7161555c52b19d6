/*
 * Drives the options dialog by taps and frames in a headless app and checks what each control
 * leaves behind: stored settings, volumes and tracks, click sounds, notification calls, uploads,
 * opened links and scene changes. The fixture opens a cloud service on a scratch database, puts a
 * device on it, registers two scenes built alike and loads the lobby. Recording implementations of
 * the shell's interfaces write down the calls they get, and the tests compare these with expected
 * lists. Tests that read uploads or cloud values log the device in first.
 */
#include "shell/options/OptionsPopup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "cloud/CloudService.h"
#include "engine/App.h"
#include "engine/Audio.h"
#include "engine/Context.h"
#include "engine/DeviceInfo.h"
#include "engine/Input.h"
#include "engine/KeyValueStore.h"
#include "engine/Node.h"
#include "engine/RecordingUrlOpener.h"
#include "engine/Rect.h"
#include "engine/Scene.h"
#include "engine/ScratchDirectory.h"
#include "rules/PaiGowPlayMode.h"
#include "save/GlobalsAccessor.h"
#include "save/PlayFabDataSync.h"
#include "save/PlayFabUserData.h"
#include "save/PlayerPrefKeys.h"
#include "save/PlayerPrefKeysNotSync.h"
#include "save/SyncTestDevice.h"
#include "shell/AmbientMusicHandler.h"
#include "shell/GameSpeed.h"
#include "shell/ILoadingScreenLoader.h"
#include "shell/IPrivacyHandler.h"
#include "shell/framework/ILocalNotifications.h"
#include "shell/framework/INotificationHandler.h"
#include "shell/framework/NotificationManager.h"
#include "shell/options/StudioLinks.h"

namespace paigow::shell {
namespace options_popup_test {

using Cues = std::vector<std::string>;
using save::GlobalsAccessor;

constexpr const char* DeviceId = "desk-options-01";
constexpr const char* UpdateUserDataPath = "/Client/UpdateUserData";

// Writes down every call the notification manager passes on.
class RecordingNotificationHandler final : public INotificationHandler {
public:
    explicit RecordingNotificationHandler(std::vector<std::string>& calls) : log(calls) {}
    void ScheduleNotification(const std::string&, const std::string&, int notificationID,
                              long long) override {
        // Only the id is written down; the other arguments are dropped, so a test cannot check
        // them through this list.
        log.push_back("schedule " + std::to_string(notificationID));
    }
    void CancelNotification(int notificationID) override {
        log.push_back("cancel " + std::to_string(notificationID));
    }
    void RequestNotificationPermission() override { log.push_back("request"); }
    void RevokePermission() override { log.push_back("revoke"); }

private:
    // A reference to the caller's list and not a copy, so a test can read it and clear it between
    // two taps. The list has to exist for as long as calls can arrive.
    std::vector<std::string>& log;
};

// Counts the requests to schedule reminders and schedules nothing, so the count tells whether a
// switch asked for them.
class CountingReminders final : public ILocalNotifications {
public:
    void ScheduleNotifications() override { ++scheduled; }
    int scheduled = 0;
};

// Reports NotAsked whatever was shown before, and keeps the two flags of each GDPR popup request
// as a pair, fromOptions first. Requests for the tracking popup leave no trace.
class RecordingPrivacy final : public IPrivacyHandler {
public:
    UserConsentStates GetSavedUserConsentState() override { return UserConsentStates::NotAsked; }
    void ShowGDPRPopup(bool fromOptions, bool withDelay) override {
        shown.emplace_back(fromOptions, withDelay);
    }
    void ShowAppTrackingPopup() override {}
    std::vector<std::pair<bool, bool>> shown;
};

// Notes each requested target and loads nothing, so the active scene stays as it was after a
// request.
class RecordingLoader final : public ILoadingScreenLoader {
public:
    void GoTo(LoadTarget target) override { targets.push_back(target); }
    std::vector<LoadTarget> targets;
};

// A screen with the button that opens the options, the dialog itself and
// the music that plays across screens; the lobby and the table alike.
void BuildScreen(engine::Scene& scene) {
    engine::Node& canvas = scene.CreateRoot("Canvas");
    canvas.SetSize(1950, 900);
    engine::Node& popups = scene.CreateRoot("PopupCanvas");
    popups.SetSize(1950, 900);
    OptionsPopup& options = OptionsPopup::Build(popups);
    engine::Node& open = canvas.AddChild("OptionsButton");
    open.SetLocalPosition({-850, 380, 0});
    open.SetSize(120, 120);
    open.SetInteractable(true);
    // The lambda keeps a reference to the dialog, so the dialog has to exist for as long as the
    // button can be tapped. Both are built here into the same scene.
    open.OnClick().Subscribe([&options] { options.Show(); });
    scene.CreateRoot("Music").AddBehaviour<AmbientMusicHandler>();
}

// A device of the player on its own store, whose cloud calls reach a real
// service in this process.
class OptionsPopupTest : public ::testing::Test {
protected:
    OptionsPopupTest() {
        std::string error;
        service = cloud::CloudService::Open("sqlite:" + (scratch / "cloud.db").string(),
                                            cloud::CloudSettings{}, error);
        // GoogleTest's ASSERT macros cannot be used in a constructor, so a service that did not
        // open becomes an exception carrying the message that Open left in error.
        if (!service) throw std::runtime_error(error);
        device = std::make_unique<save::test::SyncTestDevice>(*service, DeviceId);
        // Both names get the same builder, so the options can be opened by the same button before
        // and after a change to the table.
        driver().RegisterScene("Lobby", BuildScreen);
        driver().RegisterScene("Game", BuildScreen);
        driver().LoadScene("Lobby");
        context().Service<NotificationManager>().SetHandler(
            std::make_unique<RecordingNotificationHandler>(notificationCalls));
    }

    engine::HeadlessDriver& driver() { return device->driver; }
    engine::Context& context() { return device->Context(); }
    GlobalsAccessor& globals() { return device->Globals(); }

    // Opens the options as the player does, and forgets the sounds so far.
    void Open() {
        driver().Tap("OptionsButton");
        // A failed ASSERT leaves this method only; the calling test carries on, although it is
        // marked as failed.
        ASSERT_TRUE(driver().IsVisible(OptionsPopup::NodeName));
        driver().Audio().Clear();
    }
    void Close() { driver().Tap(OptionsPopup::CloseButtonName); }
    Cues Clicks() { return driver().PlayedCues(); }
    std::string Shown(std::string_view toggle) { return driver().Text(toggle); }
    // Gives a running total of the update requests among all the paths in sentPaths, taken after
    // SettleUploads. Tests that want the uploads of one step therefore subtract an earlier count.
    int Uploads() {
        EXPECT_TRUE(device->SettleUploads());
        const auto& paths = device->transport.sentPaths;
        return static_cast<int>(std::count(paths.begin(), paths.end(), UpdateUserDataPath));
    }
    // Reads from the record held by the cloud and not from the device's own store. An absent key
    // comes back as "(none)", which tells it apart from a key stored with an empty value.
    std::string CloudValue(std::string_view key) {
        const save::SaveDictionary save =
            save::PlayFabDataSync::DeserializeActualSaveData(device->CloudRecord());
        const std::string* value = save.Find(key);
        return value ? *value : std::string("(none)");
    }

    // Members are destroyed in reverse order, so the device goes before the service it was built
    // on, and the service before the directory that holds its database file. Keep this order when
    // adding members.
    testsupport::ScratchDirectory scratch;
    std::unique_ptr<cloud::CloudService> service;
    std::unique_ptr<save::test::SyncTestDevice> device;
    std::vector<std::string> notificationCalls;
};

TEST_F(OptionsPopupTest, EachToggleStoresItsSettingAndClicksOnlyWhereItShould) {
    using Read = std::function<bool(GlobalsAccessor&)>;
    struct Case {
        std::string_view toggle;
        // The stored setting; none for the left-handed switch, which keeps nothing.
        Read stored;
        // The audio category the switch drives, if any.
        std::optional<std::string_view> category;
        // The sounds expected from the tap that turns the switch off and from the one that turns
        // it on. They are kept apart because the sound switch is silent when it goes off and
        // clicks when it comes on.
        Cues clicksSwitchingOff;
        Cues clicksSwitchingOn;
    };
    const Cues click = {"SND_BUTTON1"};
    // Notifications and auto rebet are expected to be silent both ways. The voice switch has no
    // category here, so its effect is checked through the stored setting alone.
    const std::vector<Case> cases = {
        {OptionsPopup::SoundToggleName,
         [](GlobalsAccessor& g) { return g.SoundOn(); },
         "SFX",
         {},
         click},
        {OptionsPopup::MusicToggleName, [](GlobalsAccessor& g) { return g.MusicOn(); }, "Music",
         click, click},
        {OptionsPopup::VoiceToggleName, [](GlobalsAccessor& g) { return g.VoiceOn(); },
         std::nullopt, click, click},
        {OptionsPopup::NotificationsToggleName,
         [](GlobalsAccessor& g) { return g.NotificationsOn(); },
         std::nullopt,
         {},
         {}},
        {OptionsPopup::AutoRebetToggleName,
         [](GlobalsAccessor& g) { return g.AutoRebetOn(); },
         std::nullopt,
         {},
         {}},
        {OptionsPopup::LeftHandedToggleName, nullptr, std::nullopt, click, click},
    };
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.toggle));
        // A fresh install has everything on; the left-handed switch starts off.
        const bool startsOn = c.stored != nullptr;
        EXPECT_EQ(Shown(c.toggle), startsOn ? "ON" : "OFF");
        // Two taps for each switch: the first leaves the starting state and the second restores
        // it. For a switch that starts on the loop runs through false and then true, so every case
        // hands the dialog on as it found it.
        for (const bool on : {!startsOn, startsOn}) {
            // Clearing before each tap makes Clicks() hold the sounds of that tap alone.
            driver().Audio().Clear();
            driver().Tap(c.toggle);
            EXPECT_EQ(Shown(c.toggle), on ? "ON" : "OFF");
            EXPECT_EQ(driver().Get(c.toggle).Image(), on ? "toggle_on" : "toggle_off");
            // The nullptr given for the left-handed switch makes an empty std::function, and
            // calling that would throw std::bad_function_call.
            if (c.stored) {
                EXPECT_EQ(c.stored(globals()), on);
            }
            if (c.category) {
                EXPECT_FLOAT_EQ(driver().Audio().CategoryVolume(*c.category), on ? 1.0f : 0.0f);
            }
            EXPECT_EQ(Clicks(), on ? c.clicksSwitchingOn : c.clicksSwitchingOff);
        }
    }
}

// The best-split hint is the one switch a fresh install has off, and it stays
// on this device: the synchronised save keeps its fixed keys.
TEST_F(OptionsPopupTest, BestSplitSwitchStartsOffAndIsKeptOnTheDeviceOnly) {
    device->LogIn();
    Open();
    EXPECT_EQ(Shown(OptionsPopup::ShowBestSplitToggleName), "OFF");
    EXPECT_FALSE(globals().ShowBestSplitOn());
    driver().Tap(OptionsPopup::ShowBestSplitToggleName);
    EXPECT_EQ(Shown(OptionsPopup::ShowBestSplitToggleName), "ON");
    EXPECT_TRUE(globals().ShowBestSplitOn());
    Close();
    // Without at least one upload the cloud would lack the key anyway, and the check below would
    // prove nothing.
    EXPECT_GE(Uploads(), 1);
    EXPECT_EQ(CloudValue(save::PlayerPrefKeysNotSync::SHOW_BEST_SPLIT_ON), "(none)");

    Open();
    // The cloud record has no such key, so the reopened dialog has to take this state from the
    // device.
    EXPECT_EQ(Shown(OptionsPopup::ShowBestSplitToggleName), "ON");
    driver().Tap(OptionsPopup::ShowBestSplitToggleName);
    EXPECT_FALSE(globals().ShowBestSplitOn());
}

// Eight switches in the settings' column: each row lies inside the column,
// clear of the next one, and the player can reach the last one.
TEST_F(OptionsPopupTest, EverySettingsRowFitsInItsColumn) {
    Open();
    const engine::Rect column = driver().Get("OptionsSettings").WorldRect();
    const std::vector<std::string> rows = {"SoundToggleRow",         "MusicToggleRow",
                                           "AudioTypeToggleRow",     "VoiceToggleRow",
                                           "NotificationsToggleRow", "AutoRebetToggleRow",
                                           "LeftHandedToggleRow",    "ShowBestSplitToggleRow"};
    // Holds the lower edge of the row before, with y growing upwards. It starts at the column's
    // top, so the first row is checked against the column itself. With a top of 400, a row from
    // 340 to 400 passes and sets this to 340.
    float above = column.yMax;
    for (const std::string& name : rows) {
        SCOPED_TRACE(name);
        const engine::Rect row = driver().Get(name).WorldRect();
        EXPECT_GE(row.yMin, column.yMin);
        // Rows may touch, or overlap by up to half a unit: after a lower edge at 340 the next row
        // may reach 340.5.
        EXPECT_LE(row.yMax, above + 0.5f);
        above = row.yMin;
    }
    // Tap throws std::runtime_error for a switch that is locked, as the audio type test shows, so
    // a tap without an error means that the last row accepts input.
    EXPECT_NO_THROW(driver().Tap(OptionsPopup::ShowBestSplitToggleName));
}

TEST_F(OptionsPopupTest, SoundOffTakesTheVoiceWithIt) {
    Open();
    driver().Tap(OptionsPopup::SoundToggleName);
    // VoiceOn() can be true while the sound is off, as one case of the next test shows. A false
    // here therefore means that the tap on the sound switch changed the voice setting itself, not
    // just what the dialog shows.
    EXPECT_FALSE(globals().VoiceOn());
    EXPECT_EQ(Shown(OptionsPopup::VoiceToggleName), "OFF");
    // The voice switch is not tapped in this test; turning the sound back on is enough to bring
    // the voice back.
    driver().Tap(OptionsPopup::SoundToggleName);
    EXPECT_TRUE(globals().VoiceOn());
    EXPECT_EQ(Shown(OptionsPopup::VoiceToggleName), "ON");
}

TEST_F(OptionsPopupTest, OpeningShowsTheStoredSettingsWithOneClick) {
    // The voice reads on only while the sounds are on too.
    struct Case {
        bool voice;
        bool sound;
        const char* voiceShown;
    };
    // All four combinations of the two settings, of which only voice on with sound on may show the
    // voice as on.
    for (const Case c : {Case{true, true, "ON"}, Case{true, false, "OFF"}, Case{false, true, "OFF"},
                         Case{false, false, "OFF"}}) {
        SCOPED_TRACE(std::string("voice ") + (c.voice ? "on" : "off") + ", sound " +
                     (c.sound ? "on" : "off"));
        globals().SetSoundOn(c.sound);
        // Set after the sound, so the stored voice is the case's value whatever setting the sound
        // may do to it.
        globals().SetVoiceOn(c.voice);
        globals().SetNotificationsOn(false);
        globals().SetAutoRebetOn(false);
        driver().Audio().Clear();
        // Tapped directly and not through Open(), which would clear the very click that is checked
        // next.
        driver().Tap("OptionsButton");
        EXPECT_EQ(Clicks(), (Cues{"SND_BUTTON1"}));
        // With voice true and sound false this expects OFF, while VoiceOn() below must still be
        // true. The switch shows both settings combined, and opening the dialog must not write
        // that result back.
        EXPECT_EQ(Shown(OptionsPopup::VoiceToggleName), c.voiceShown);
        EXPECT_EQ(Shown(OptionsPopup::SoundToggleName), c.sound ? "ON" : "OFF");
        EXPECT_EQ(Shown(OptionsPopup::NotificationsToggleName), "OFF");
        EXPECT_EQ(Shown(OptionsPopup::AutoRebetToggleName), "OFF");
        // Filling the switches changed nothing that was stored.
        EXPECT_EQ(globals().VoiceOn(), c.voice);
        Close();
    }
    Open();
    // No vibration here, no account deletion offered.
    EXPECT_FALSE(driver().IsVisible(OptionsPopup::HapticToggleName));
    EXPECT_FALSE(driver().IsVisible(OptionsPopup::DeleteAccountButtonName));
    // The hidden vibration switch leaves its setting on, so being out of sight does not count as
    // switched off.
    EXPECT_TRUE(globals().HapticFeedbackOn());
}

TEST_F(OptionsPopupTest, TheAudioTypeSwitchIsDimmedAndLockedWhileTheMusicIsOff) {
    Open();
    // This reference is used again after the dialog was closed and reopened, so the test relies on
    // the dialog keeping its nodes and not building them anew.
    engine::Node& audioType = driver().Get(OptionsPopup::AudioTypeToggleName);
    EXPECT_FLOAT_EQ(audioType.EffectiveAlpha(), 1.0f);
    EXPECT_TRUE(driver().IsVisible(OptionsPopup::TableMusicCheckmarkName));
    EXPECT_FALSE(driver().IsVisible(OptionsPopup::AmbientCheckmarkName));
    // A fresh install has the table music chosen. One tap turns to the ambient sound, and the two
    // checkmarks change places.
    driver().Tap(OptionsPopup::AudioTypeToggleName);
    EXPECT_FALSE(globals().PlayTableMusic());
    EXPECT_FALSE(driver().IsVisible(OptionsPopup::TableMusicCheckmarkName));
    EXPECT_TRUE(driver().IsVisible(OptionsPopup::AmbientCheckmarkName));

    driver().Tap(OptionsPopup::MusicToggleName);
    EXPECT_FLOAT_EQ(audioType.EffectiveAlpha(), OptionsPopup::DisabledAlpha);
    // A locked switch refuses the tap with an exception. The setting is read again afterwards,
    // since the exception alone does not show that the choice stayed as it was.
    EXPECT_THROW(driver().Tap(OptionsPopup::AudioTypeToggleName), std::runtime_error);
    EXPECT_FALSE(globals().PlayTableMusic());
    // Opened again with the music off, it is still dimmed and locked.
    Close();
    Open();
    EXPECT_FLOAT_EQ(audioType.EffectiveAlpha(), OptionsPopup::DisabledAlpha);
    EXPECT_FALSE(audioType.Interactable());
    // Switching the music on has to lift both the dimming and the lock, which are separate
    // properties of the node and are checked one by one.
    driver().Tap(OptionsPopup::MusicToggleName);
    EXPECT_FLOAT_EQ(audioType.EffectiveAlpha(), 1.0f);
    EXPECT_TRUE(audioType.Interactable());
}

TEST_F(OptionsPopupTest, MusicFollowsTheSwitchesAtTheTable) {
    driver().LoadScene("Game");
    // The rest of the test is about changing tracks, so it stops here if the table's track is not
    // playing to begin with.
    ASSERT_TRUE(driver().Audio().IsPlaying("macau"));
    Open();
    // The track has to change at the tap, with no scene loaded in between: "macau" gives way to
    // "SND_GAME_LOOP", and the next tap brings it back.
    driver().Tap(OptionsPopup::AudioTypeToggleName);
    EXPECT_TRUE(driver().Audio().IsPlaying("SND_GAME_LOOP"));
    EXPECT_FALSE(driver().Audio().IsPlaying("macau"));
    driver().Tap(OptionsPopup::AudioTypeToggleName);
    EXPECT_TRUE(driver().Audio().IsPlaying("macau"));

    // Music switched on with none playing starts the table's.
    driver().Tap(OptionsPopup::MusicToggleName);
    // Stopping the music while its switch is off makes sure that no track is left. Otherwise a
    // track that had been playing on at volume 0 would pass for one started by the switch.
    AmbientMusicHandler::StopMusic(context());
    driver().Tap(OptionsPopup::MusicToggleName);
    EXPECT_TRUE(driver().Audio().IsPlaying("macau"));
    EXPECT_FLOAT_EQ(driver().Audio().CategoryVolume("Music"), 1.0f);
}

TEST_F(OptionsPopupTest, TheSpeedButtonGoesRoundNormalFastSuperFast) {
    struct Step {
        GameSpeed::SpeedType type;
        const char* label;
        const char* sprite;
    };
    Open();
    // A fresh install plays fast.
    EXPECT_EQ(driver().Text("SpeedButtonLabel"), "FAST");
    EXPECT_EQ(driver().Get(OptionsPopup::SpeedIconName).Image(), "speed_fast");
    // The round is entered at fast, so the first tap gives super fast, the second normal and the
    // third fast again, which closes the circle.
    for (const Step step : {Step{GameSpeed::SpeedType::SuperFast, "SUPER FAST", "speed_superfast"},
                            Step{GameSpeed::SpeedType::Normal, "NORMAL", "speed_normal"},
                            Step{GameSpeed::SpeedType::Fast, "FAST", "speed_fast"}}) {
        SCOPED_TRACE(step.label);
        driver().Tap(OptionsPopup::SpeedButtonName);
        // A new GameSpeed is made for each check, so the type has to come from what the context
        // holds and not from an object that the dialog keeps.
        EXPECT_EQ(GameSpeed(context()).CurrentSpeedType(), step.type);
        // The store holds the multiplier that belongs to the type, not the type itself, and a
        // missing key would read as 0.
        EXPECT_FLOAT_EQ(context().Store().GetFloat(GameSpeed::Key, 0),
                        GameSpeed::TypeAndMultiplier(step.type));
        EXPECT_EQ(driver().Text("SpeedButtonLabel"), step.label);
        EXPECT_EQ(driver().Get(OptionsPopup::SpeedIconName).Image(), step.sprite);
    }
}

TEST_F(OptionsPopupTest, ClosingUploadsTheSettingsOnceHoweverOftenItIsPressed) {
    device->LogIn();
    // Takes in any uploads made before the dialog opens, so the counts below depend only on how
    // often it closes.
    const int before = Uploads();
    Open();
    driver().Tap(OptionsPopup::AutoRebetToggleName);
    Close();
    EXPECT_EQ(Uploads(), before + 1);
    EXPECT_EQ(CloudValue(save::PlayerPrefKeys::AUTO_REBET_ON), "0");

    // Two taps on close and the back key, all before the next frame.
    Open();
    driver().Tap(OptionsPopup::MusicToggleName);
    driver().Audio().Clear();
    // The events go straight into the input queue, and the single Step below handles them all.
    // With driver().Tap the presses could not be gathered into one frame like this.
    engine::Input& input = driver().GetApp().GetInput();
    // Read while the dialog is still open; both taps aim at this same point, even though the first
    // one closes the dialog.
    const engine::Vector2 centre = driver().Get(OptionsPopup::CloseButtonName).WorldRect().Center();
    for (int tap = 0; tap < 2; ++tap) {
        input.QueuePointerDown(centre);
        input.QueuePointerUp(centre);
    }
    input.QueueBackKey();
    driver().Step();
    EXPECT_FALSE(driver().IsVisible(OptionsPopup::NodeName));
    // Three requests to close give one click and one upload: the first request counts, and the
    // other two must do nothing.
    EXPECT_EQ(Clicks(), (Cues{"SND_BUTTON1"}));
    EXPECT_EQ(Uploads(), before + 2);
    EXPECT_EQ(CloudValue(save::PlayerPrefKeys::MUSIC_VOLUME), "0");

    // The back key closes it the same way; with it gone, the key sends nothing.
    Open();
    // The first press closes the dialog and the second finds it gone, hence one more upload and
    // not two. No switch was touched this time, so it is the closing itself that uploads, not a
    // changed setting.
    driver().PressBack();
    driver().PressBack();
    EXPECT_FALSE(driver().IsVisible(OptionsPopup::NodeName));
    EXPECT_EQ(Uploads(), before + 3);
}

TEST_F(OptionsPopupTest, NotificationsOffCancelsEveryReminderAndOnSchedulesThemAgain) {
    // The dialog was built when the fixture loaded the lobby, before this service was provided, so
    // it has to look the service up later than that.
    auto& reminders = context().Provide<ILocalNotifications>(std::make_unique<CountingReminders>());
    Open();
    driver().Tap(OptionsPopup::NotificationsToggleName);
    // The permission is revoked first, and then the ids 0 to 8 are cancelled in rising order. The
    // whole list is compared, so a new id or another order means changing this expectation.
    EXPECT_EQ(notificationCalls, (std::vector<std::string>{
                                     "revoke", "cancel 0", "cancel 1", "cancel 2", "cancel 3",
                                     "cancel 4", "cancel 5", "cancel 6", "cancel 7", "cancel 8"}));
    // The service is held as its interface, and the cast reaches the count. On a reference a wrong
    // type throws std::bad_cast and does not go unnoticed.
    EXPECT_EQ(dynamic_cast<CountingReminders&>(reminders).scheduled, 0);

    notificationCalls.clear();
    driver().Tap(OptionsPopup::NotificationsToggleName);
    // No "schedule" entry is expected here, because the dialog asks ILocalNotifications for the
    // reminders, and this implementation only counts the request.
    EXPECT_EQ(notificationCalls, (std::vector<std::string>{"request"}));
    EXPECT_EQ(dynamic_cast<CountingReminders&>(reminders).scheduled, 1);
    EXPECT_TRUE(globals().NotificationsOn());
}

TEST_F(OptionsPopupTest, TheFeedbackMailCarriesTheDeviceEscaped) {
    device->LogIn();
    const std::string playerId = device->Api().LoggedInPlayFabId();
    auto& deviceInfo = context().Service<engine::DeviceInfo>();
    // Spaces, an ampersand, quotes and a plus sign all have to be escaped. A bare ampersand would
    // end the body field of the mail link, and "9+" has to arrive as 9%2B.
    deviceInfo.model = "Pixel & \"Max\" 9+";
    deviceInfo.operatingSystem = "Android 14";
    auto& opener = dynamic_cast<engine::RecordingUrlOpener&>(
        context().Provide<engine::UrlOpener>(std::make_unique<engine::RecordingUrlOpener>()));
    Open();
    driver().Tap(OptionsPopup::SendFeedbackButtonName);
    ASSERT_EQ(opener.Opened().size(), 1u);
    // Decoded, the body is two line breaks, a rule, "Device Info:", then model, system and player
    // id with bars between them, and a closing rule. %0A is a line break and %7C a bar. The player
    // id is inserted as it is, so this expects an id with nothing to escape.
    EXPECT_EQ(opener.Opened()[0],
              "mailto:support@brightmoor-games.example?subject=Pai%20Gow%20Poker%20Feedback"
              "&body=%0A%0A----------------------%0ADevice%20Info%3A%0A"
              "Pixel%20%26%20%22Max%22%209%2B%20%7C%20Android%2014%20%7C%20" +
                  playerId + "%0A----------------------");

    // The studio's pages, each with the button's click.
    struct Link {
        std::string_view button;
        const char* url;
    };
    for (const Link link :
         {Link{OptionsPopup::SocialPageButtonName,
               "https://social.brightmoor-games.example/paigow"},
          Link{OptionsPopup::StudioPageButtonName, "https://www.brightmoor-games.example/"},
          Link{OptionsPopup::PrivacyPolicyButtonName,
               "https://www.brightmoor-games.example/privacy"}}) {
        SCOPED_TRACE(std::string(link.button));
        // Emptied for each link, so the comparison below also fails if one tap opens two pages.
        opener.Clear();
        driver().Audio().Clear();
        driver().Tap(link.button);
        EXPECT_EQ(opener.Opened(), (std::vector<std::string>{link.url}));
        EXPECT_EQ(Clicks(), (Cues{"SND_BUTTON1"}));
    }
}

TEST_F(OptionsPopupTest, WithoutALoggedInAccountTheMailHasNoPlayerId) {
    Open();
    EXPECT_EQ(driver().Text(OptionsPopup::PlayerIdTextName), "");
    // Where nothing can open links, only the kind of link is logged.
    driver().Tap(OptionsPopup::SendFeedbackButtonName);
    EXPECT_TRUE(driver().LogContains("No way to open a mailto: link here"));
    EXPECT_FALSE(driver().LogContains(StudioLinks::SupportAddress));

    auto& opener = dynamic_cast<engine::RecordingUrlOpener&>(
        context().Provide<engine::UrlOpener>(std::make_unique<engine::RecordingUrlOpener>()));
    driver().Tap(OptionsPopup::SendFeedbackButtonName);
    ASSERT_EQ(opener.Opened().size(), 1u);
    // Without an id the line ends right after the system: %0A follows "Linux" at once, where the
    // mail of a logged-in player has another bar and the id.
    EXPECT_NE(opener.Opened()[0].find("Headless%20Test%20Device%20%7C%20Linux%0A---"),
              std::string::npos);
}

TEST_F(OptionsPopupTest, ThePlayerIdLineTellsWhenTheAccountIsDeleted) {
    device->LogIn();
    const std::string playerId = device->Api().LoggedInPlayFabId();
    ASSERT_FALSE(playerId.empty());
    Open();
    EXPECT_EQ(driver().Text(OptionsPopup::PlayerIdTextName), "Player ID: " + playerId);

    // Deleted while the options are open.
    context().Service<save::PlayFabUserData>().SetAccountDeleted(true);
    // The dialog is not reopened before this check, so its text has to follow the change by
    // itself.
    EXPECT_EQ(driver().Text(OptionsPopup::PlayerIdTextName), "Account deleted");
    // The driver's Text gives the words without their markup, as the exact comparison above shows.
    // The colour tag can be found only in the node's own text.
    EXPECT_NE(driver().Get(OptionsPopup::PlayerIdTextName).Text().find("<color=#FF4D4D>"),
              std::string::npos);
    EXPECT_FALSE(driver().IsVisible(OptionsPopup::DeleteAccountButtonName));
    Close();
    Open();
    EXPECT_EQ(driver().Text(OptionsPopup::PlayerIdTextName), "Account deleted");
}

TEST_F(OptionsPopupTest, TheConsentButtonIsOfferedOnlyInTheEu) {
    auto& privacy = dynamic_cast<RecordingPrivacy&>(
        context().Provide<IPrivacyHandler>(std::make_unique<RecordingPrivacy>()));
    // The order matters: the button is hidden first and has to come back when the flag changes.
    // The loop ends with the EU flag set, which the tap on the button below depends on.
    for (const bool eu : {false, true}) {
        SCOPED_TRACE(eu ? "EU" : "elsewhere");
        globals().SetUserWithinEU(eu);
        Open();
        EXPECT_EQ(driver().IsVisible(OptionsPopup::ConsentButtonName), eu);
        Close();
    }
    Open();
    driver().Tap(OptionsPopup::ConsentButtonName);
    // Exactly one request, with fromOptions true and withDelay false, as the player asked for it
    // in the dialog.
    EXPECT_EQ(privacy.shown, (std::vector<std::pair<bool, bool>>{{true, false}}));
}

TEST_F(OptionsPopupTest, ReplayingTheTutorialGoesToTheRegularTable) {
    // Starts from another table than the regular one, so the change made by the button can be
    // seen.
    globals().SetSelectedTable(rules::PaiGowPlayMode::FaceUp);
    Open();
    driver().Tap(OptionsPopup::ReplayTutorialButtonName);
    EXPECT_EQ(globals().SelectedTable(), rules::PaiGowPlayMode::Regular);
    EXPECT_FALSE(driver().IsVisible(OptionsPopup::NodeName));
    // The dialog is gone right after the tap, but the active scene is read only after another
    // frame has run.
    driver().Step();
    EXPECT_EQ(driver().Scenes().ActiveSceneName(), "Game");

    // Through the loading screen when there is one, so its rules apply.
    auto& loader = dynamic_cast<RecordingLoader&>(
        context().Provide<ILoadingScreenLoader>(std::make_unique<RecordingLoader>()));
    // The game scene was built by BuildScreen too, so it has its own options button and dialog.
    // The loader provided above only notes its target, so this scene also stays for the last part
    // of the test.
    Open();
    driver().Tap(OptionsPopup::ReplayTutorialButtonName);
    EXPECT_EQ(
        loader.targets,
        (std::vector<ILoadingScreenLoader::LoadTarget>{ILoadingScreenLoader::LoadTarget::Game}));
    EXPECT_FALSE(driver().IsVisible(OptionsPopup::NodeName));

    Open();
    // Only the closing of the dialog is checked for this button, not where it leads.
    driver().Tap(OptionsPopup::GetMoreCoinsButtonName);
    EXPECT_FALSE(driver().IsVisible(OptionsPopup::NodeName));
}

}  // namespace options_popup_test
}  // namespace paigow::shell
