/*
 * Builds the options screen and keeps its controls in step with the stored settings. Build makes
 * the nodes and ties each control to a handler of the popup; Show then fills the controls from
 * GlobalsAccessor and the cloud account. A handler writes the setting first and afterwards
 * refreshes the controls that depend on it, reading the stored value back rather than trusting
 * what is on screen. Build has to run before Show, which uses the node pointers without checking
 * them.
 */
#include "shell/options/OptionsPopup.h"

#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/Color.h"
#include "engine/Context.h"
#include "engine/DeviceInfo.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/SceneManager.h"
#include "engine/UrlOpener.h"
#include "save/GlobalsAccessor.h"
#include "save/PlayFabClientAPI.h"
#include "save/PlayFabDataSync.h"
#include "save/PlayFabUserData.h"
#include "shell/AmbientMusicHandler.h"
#include "shell/AudioNames.h"
#include "shell/ILoadingScreenLoader.h"
#include "shell/IPrivacyHandler.h"
#include "shell/PopupFrame.h"
#include "shell/accounts/DeleteAccountPopup.h"
#include "shell/framework/ILocalNotifications.h"
#include "shell/framework/NotificationManager.h"
#include "shell/options/FeedbackMail.h"
#include "shell/options/OptionsToggle.h"
#include "shell/options/StudioLinks.h"

namespace paigow::shell {

namespace {

constexpr float OptionsWidth = 1560;
constexpr float OptionsHeight = 780;
constexpr float ColumnWidth = 720;
constexpr float ColumnHeight = 590;
// Places are centres, measured from the parent's centre: 720 / 2 + 20 = 380, so the right column
// runs from 20 to 740 and the left one mirrors it, inside the dialog's half width of 780.
constexpr float ColumnX = ColumnWidth / 2 + 20;
constexpr float ColumnY = -15;
constexpr float RowStep = 78;
// 590 / 2 - 61 = 234 above the column's centre; RowY(2) is then 234 - 2 * 78 = 78.
constexpr float FirstRowY = ColumnHeight / 2 - 61;
constexpr float RowWidth = ColumnWidth - 40;
constexpr float LabelHeight = 44;
constexpr float OptionsButtonWidth = 320;
constexpr float OptionsButtonHeight = 88;
// 320 / 2 + 12 = 172 puts a pair of buttons at -172 and 172 with a gap of 24 between them.
constexpr float OptionsButtonX = OptionsButtonWidth / 2 + 12;
// The divisions are done in float; whole numbers would divide to zero and turn the column black.
constexpr engine::Color ColumnColor = {6.0f / 255, 38.0f / 255, 22.0f / 255, 1};

float RowY(int row) {
    return FirstRowY - static_cast<float>(row) * RowStep;
}

// The switches stand closer than the rows of the other column, so all eight
// fit in theirs.
constexpr float SettingsRowStep = 70;
// Row 0 lies at 242 and row 7 at 242 - 7 * 70 = -248, above the column's lower edge at -295. Row 8
// would lie at -318, past that edge, so only a hidden switch can take it.
constexpr float SettingsFirstRowY = FirstRowY + 8;

float SettingsRowY(int row) {
    return SettingsFirstRowY - static_cast<float>(row) * SettingsRowStep;
}

engine::Node& AddColumn(engine::Node& content, std::string_view name, float x) {
    engine::Node& column =
        PopupFrame::AddNode(content, name, x, ColumnY, ColumnWidth, ColumnHeight);
    column.SetImage("panel");
    column.SetColor(ColumnColor);
    return column;
}

// x is the label's centre while its text is aligned left, so the words begin at x - width / 2.
// Callers add half the width to the place where they want the text to start.
engine::Node& AddLabel(engine::Node& parent, const std::string& name, float x, float y, float width,
                       float height, std::string text) {
    engine::Node& label = PopupFrame::AddNode(parent, name, x, y, width, height);
    label.SetText(std::move(text));
    label.SetTextAlignment(engine::Node::TextAlignment::Left);
    return label;
}

// One of the two check marks of the audio-type switch, with its words.
engine::Node& AddAudioChoice(engine::Node& parent, const std::string& name, float x,
                             float wordsWidth, std::string_view words) {
    engine::Node& box = PopupFrame::AddNode(parent, name + "Box", x, 0, 44, 44);
    box.SetImage("frame");
    engine::Node& mark = PopupFrame::AddNode(box, name, 0, 2, 40, 40);
    mark.SetText("<b><color=#5BE37D>\u2714</color></b>");
    // The words start at x + 36, which is 14 past the right edge of the 44 wide box.
    AddLabel(parent, name + "Label", x + 36 + wordsWidth / 2, 0, wordsWidth, 36,
             std::string(words));
    // The mark is returned and not its box: RefreshAudioType switches the mark on and off, and the
    // empty box stays visible.
    return mark;
}

}  // namespace

// Normal leaves the switch for the last return, so a value outside the enum also gets the normal
// picture. SpeedLabel works the same way, which keeps picture and words in agreement.
std::string_view OptionsPopup::SpeedSprite(GameSpeed::SpeedType type) {
    switch (type) {
        case GameSpeed::SpeedType::Fast:
            return "speed_fast";
        case GameSpeed::SpeedType::SuperFast:
            return "speed_superfast";
        case GameSpeed::SpeedType::Normal:
            break;
    }
    return "speed_normal";
}

std::string_view OptionsPopup::SpeedLabel(GameSpeed::SpeedType type) {
    switch (type) {
        case GameSpeed::SpeedType::Fast:
            return "FAST";
        case GameSpeed::SpeedType::SuperFast:
            return "SUPER FAST";
        case GameSpeed::SpeedType::Normal:
            break;
    }
    return "NORMAL";
}

namespace {

void BuildCloseButton(OptionsPopup& popup, engine::Node& content) {
    engine::Node& close = PopupFrame::AddCloseButton(
        content, OptionsPopup::CloseButtonName, OptionsWidth / 2 - 62, OptionsHeight / 2 - 58, 96);
    // The subscription holds the popup by reference, as do the others made while building, so the
    // popup must live as long as the nodes that call it.
    close.OnClick().Subscribe([&popup] { popup.OnCloseButtonPressed(); });
}

// The music type: table music or ambient sound, two check marks on one strip
// that a tap anywhere swaps.
void BuildAudioType(OptionsPopup& popup, engine::Node& column, float y) {
    const std::string name(OptionsPopup::AudioTypeToggleName);
    engine::Node& row = PopupFrame::AddNode(column, name + "Row", 0, y, RowWidth, 70);
    AddLabel(row, name + "Label", -RowWidth / 2 + 130, 0, 200, LabelHeight, "Music type");
    // The centre is 340 - 30 - 185 = 125, so the 370 wide strip ends 30 short of the row's right
    // edge and starts at -60, clear of the label, which ends at -110.
    engine::Node& strip = PopupFrame::AddNode(row, name, RowWidth / 2 - 30 - 185, 0, 370, 66);
    strip.SetImage("button");
    // The strip takes the tap, not the two marks, so a tap on the choice already marked swaps them
    // too.
    strip.SetInteractable(true);
    popup.audioTypeRow = &row;
    popup.audioTypeToggle = &strip;
    popup.tableMusicCheckmark = &AddAudioChoice(
        strip, std::string(OptionsPopup::TableMusicCheckmarkName), -155, 90, "Table");
    popup.ambientCheckmark =
        &AddAudioChoice(strip, std::string(OptionsPopup::AmbientCheckmarkName), 25, 120, "Ambient");
    strip.OnClick().Subscribe([&popup] { popup.AudioTypeButtonPressed(); });
}

void BuildSettings(OptionsPopup& popup, engine::Node& content) {
    engine::Node& column = AddColumn(content, "OptionsSettings", -ColumnX);
    // Makes one switch and ties it to a member function of the popup. The inner lambda copies that
    // member pointer, because addToggle's own arguments are gone by the time the switch changes.
    const auto addToggle = [&column, &popup](std::string_view name, std::string_view label, int row,
                                             void (OptionsPopup::*changed)(bool)) {
        auto& toggle = OptionsToggle::Build(column, name, label, 0, SettingsRowY(row), RowWidth);
        toggle.OnValueChanged.Subscribe([&popup, changed](bool on) { (popup.*changed)(on); });
        return &toggle;
    };
    popup.soundToggle = addToggle(OptionsPopup::SoundToggleName, "Sound effects", 0,
                                  &OptionsPopup::SoundToggleChanged);
    popup.musicToggle =
        addToggle(OptionsPopup::MusicToggleName, "Music", 1, &OptionsPopup::MusicToggleChanged);
    // The music type takes row 2, between the switches of rows 1 and 3; a switch added to the
    // column needs a row number of its own.
    BuildAudioType(popup, column, SettingsRowY(2));
    popup.voiceToggle = addToggle(OptionsPopup::VoiceToggleName, "Dealer voice", 3,
                                  &OptionsPopup::VoiceToggleChanged);
    popup.notificationsToggle = addToggle(OptionsPopup::NotificationsToggleName, "Notifications", 4,
                                          &OptionsPopup::NotificationsToggleChanged);
    popup.autoRebetToggle = addToggle(OptionsPopup::AutoRebetToggleName, "Auto rebet", 5,
                                      &OptionsPopup::AutoRebetToggleChanged);
    popup.leftHandedToggle = addToggle(OptionsPopup::LeftHandedToggleName, "Left-handed", 6,
                                       &OptionsPopup::LeftHandedToggleChanged);
    popup.showBestSplitToggle = addToggle(OptionsPopup::ShowBestSplitToggleName, "Show best split",
                                          7, &OptionsPopup::ShowBestSplitToggleChanged);
    // No vibration on this platform: the switch stays hidden below the others.
    popup.hapticToggle = addToggle(OptionsPopup::HapticToggleName, "Vibration", 8,
                                   &OptionsPopup::HapticToggleChanged);
}

void BuildSpeed(OptionsPopup& popup, engine::Node& column) {
    engine::Node& row = PopupFrame::AddNode(column, "SpeedRow", 0, RowY(0) - 10, RowWidth, 96);
    AddLabel(row, "SpeedRowLabel", -RowWidth / 2 + 130, 0, 200, LabelHeight, "Game speed");
    engine::Node& speed = PopupFrame::AddNode(row, OptionsPopup::SpeedButtonName, OptionsButtonX, 0,
                                              OptionsButtonWidth, OptionsButtonHeight);
    speed.SetImage("button");
    speed.SetInteractable(true);
    popup.speedIcon = &PopupFrame::AddNode(speed, OptionsPopup::SpeedIconName, -105, 0, 84, 56);
    popup.speedLabel = &PopupFrame::AddNode(speed, "SpeedButtonLabel", 40, 0, 200, 44);
    speed.OnClick().Subscribe([&popup] { popup.SpeedButtonPressed(); });
}

void BuildMore(OptionsPopup& popup, engine::Node& content) {
    engine::Node& column = AddColumn(content, "OptionsMore", ColumnX);
    BuildSpeed(popup, column);
    struct ButtonEntry {
        std::string_view name;
        std::string_view label;
        void (OptionsPopup::*pressed)();
    };
    using P = OptionsPopup;
    // The order here sets the places: entries fill the grid in pairs, left then right, from the
    // top down. Moving an entry moves its button and those between the old and new place.
    const std::vector<ButtonEntry> buttons = {
        {P::ReplayTutorialButtonName, "REPLAY TUTORIAL", &P::ReplayTutorialButtonPressed},
        {P::GetMoreCoinsButtonName, "GET MORE CHIPS", &P::GetMoreCoinsButtonPressed},
        {P::SendFeedbackButtonName, "SEND FEEDBACK", &P::SendFeedbackButtonPressed},
        {P::PrivacyPolicyButtonName, "PRIVACY POLICY", &P::PrivacyPolicyButtonPressed},
        {P::SocialPageButtonName, "FOLLOW US", &P::SocialPageButtonPressed},
        {P::StudioPageButtonName, "OUR GAMES", &P::BrightmoorButtonPressed},
        {P::ConsentButtonName, "DATA CONSENT", &P::ConsentButtonPressed},
        {P::DeleteAccountButtonName, "DELETE ACCOUNT", &P::DeleteAccountButtonPressed},
    };
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const ButtonEntry& entry = buttons[i];
        const float x = i % 2 == 0 ? -OptionsButtonX : OptionsButtonX;
        // The whole-number i / 2 gives both buttons of a pair the same height. The four pairs lie
        // at 94, -16, -126 and -236; the last ends at -280, still inside the column's edge at
        // -295.
        const float y = RowY(2) + 16 - static_cast<float>(i / 2) * (OptionsButtonHeight + 22);
        engine::Node& button = PopupFrame::AddButton(column, entry.name, x, y, OptionsButtonWidth,
                                                     OptionsButtonHeight, entry.label);
        // One size of lettering on every button; longer words shrink to fit.
        button.Child(0).SetSize(OptionsButtonWidth - 40, LabelHeight);
        // The member pointer is copied out of the entry, since the table is a local that is gone
        // once BuildMore returns.
        button.OnClick().Subscribe([&popup, pressed = entry.pressed] { (popup.*pressed)(); });
        // These two buttons are kept because Show decides at each opening whether they are
        // visible; the others need no later change.
        if (entry.name == P::ConsentButtonName) popup.consentButton = &button;
        if (entry.name == P::DeleteAccountButtonName) popup.deleteAccountButton = &button;
    }
}

}  // namespace

// The behaviour is added before the controls are built, because the builders store their nodes in
// it and subscribe its handlers.
OptionsPopup& OptionsPopup::Build(engine::Node& popupCanvas) {
    const PopupFrame frame = PopupFrame::Build(popupCanvas, NodeName, OptionsWidth, OptionsHeight,
                                               "OptionsTitle", "OPTIONS");
    auto& popup = frame.dialog.AddBehaviour<OptionsPopup>();
    popup.contentHolder = &frame.content;
    popup.fader = &frame.fader;
    BuildCloseButton(popup, frame.content);
    BuildSettings(popup, frame.content);
    BuildMore(popup, frame.content);
    popup.playerIdText = &PopupFrame::AddNode(frame.content, PlayerIdTextName, 0,
                                              -OptionsHeight / 2 + 38, OptionsWidth - 200, 34);
    popup.playerIdText->SetText("");
    // Above the options, on the same canvas.
    popup.deleteAccountPopup = &DeleteAccountPopup::Build(popupCanvas);
    return popup;
}

void OptionsPopup::Show() {
    // Comes before the flag goes down, so that opening the screen is heard; after it PlayClick
    // would return at once.
    PlayClick();
    InternalShow();
    toggleSoundsEnabled = false;
    auto& globals = context().Service<save::GlobalsAccessor>();
    soundToggle->SetIsOnWithoutNotify(globals.SoundOn());
    musicToggle->SetIsOnWithoutNotify(globals.MusicOn());
    RefreshVoiceToggle();
    notificationsToggle->SetIsOnWithoutNotify(globals.NotificationsOn());
    autoRebetToggle->SetIsOnWithoutNotify(globals.AutoRebetOn());
    showBestSplitToggle->SetIsOnWithoutNotify(globals.ShowBestSplitOn());
    hapticToggle->SetIsOnWithoutNotify(globals.HapticFeedbackOn());
    // Done at every showing, so the vibration row stays out of sight whatever value was just put
    // into its switch.
    hapticToggle->Row().SetActive(false);
    // The left-handed switch keeps nothing: it starts off at every showing.
    leftHandedToggle->SetIsOnWithoutNotify(false);
    RefreshAudioType();
    RefreshSpeed();
    RefreshPlayerId();
    consentButton->SetActive(globals.UserWithinEU());
    RefreshDeleteAccountButton();
    // Covers a deletion that happens while the options are open: the button goes and the id line
    // changes at once. Each showing subscribes anew, and Hide lets go of it.
    accountDeleted = engine::ScopedSubscription(
        context().Service<save::PlayFabUserData>().OnAccountDeleted, [this] {
            HideDeleteAccountButton();
            RefreshPlayerId();
        });
    toggleSoundsEnabled = true;
}

void OptionsPopup::Hide() {
    // A hidden popup no longer follows account changes; the next Show reads the account's state
    // afresh, so nothing is missed.
    accountDeleted.Reset();
    StandardPopup::Hide();
}

void OptionsPopup::OnCloseButtonPressed() {
    // A second press while the close is under way sends nothing more.
    if (blocker) return;
    context().Service<save::PlayFabDataSync>().UploadPlayerPrefKeys(nullptr, nullptr);
    StandardPopup::OnCloseButtonPressed();
}

// The voice setting follows the sound setting both ways. A player who had only the voice off and
// turns the sound off and on again ends with the voice on. The click is played for switching on
// only.
void OptionsPopup::SoundToggleChanged(bool on) {
    auto& globals = context().Service<save::GlobalsAccessor>();
    globals.SetSoundOn(on);
    globals.SetVoiceOn(on);
    if (on) PlayClick();
    RefreshVoiceToggle();
}

void OptionsPopup::MusicToggleChanged(bool on) {
    PlayClick();
    context().Service<save::GlobalsAccessor>().SetMusicOn(on);
    // Music that is already playing is left alone instead of being started again.
    if (on && !AmbientMusicHandler::IsPlayingMusic(context()))
        AmbientMusicHandler::PlayMusic(context());
    // Must follow SetMusicOn, because the music-type row takes its dimming and its response to
    // taps from the stored value.
    RefreshAudioType();
}

// MusicOn is not checked here, because the strip takes no taps while the music is off. The new
// choice is stored before PlayMusic is called, and that call is made even if music is playing,
// since the kind has just changed.
void OptionsPopup::AudioTypeButtonPressed() {
    auto& globals = context().Service<save::GlobalsAccessor>();
    globals.SetPlayTableMusic(!globals.PlayTableMusic());
    RefreshAudioType();
    AmbientMusicHandler::PlayMusic(context());
}

void OptionsPopup::VoiceToggleChanged(bool on) {
    context().Service<save::GlobalsAccessor>().SetVoiceOn(on);
    PlayClick();
    // With the sound off this puts the switch back: a tap to on stores VoiceOn as true, but true
    // and SoundOn false show as off.
    RefreshVoiceToggle();
}

// Switching on asks for permission and then schedules the reminders, if the game has a service for
// them. Switching off gives the permission up and cancels what was scheduled. The setting is
// stored first in both cases.
void OptionsPopup::NotificationsToggleChanged(bool on) {
    context().Service<save::GlobalsAccessor>().SetNotificationsOn(on);
    auto& notifications = context().Service<NotificationManager>();
    if (on) {
        notifications.RequestNotificationPermission();
        if (auto* reminders = context().Find<ILocalNotifications>())
            reminders->ScheduleNotifications();
        return;
    }
    notifications.RevokePermission();
    // Both ends count, so ids 0 to 8 make nine cancellations. A notification with a new id outside
    // that range would stay scheduled until the constants are widened.
    for (int id = FirstNotificationId; id <= LastNotificationId; ++id)
        notifications.CancelNotification(id);
}

void OptionsPopup::HapticToggleChanged(bool on) {
    context().Service<save::GlobalsAccessor>().SetHapticFeedbackOn(on);
}

void OptionsPopup::AutoRebetToggleChanged(bool on) {
    context().Service<save::GlobalsAccessor>().SetAutoRebetOn(on);
}

void OptionsPopup::ShowBestSplitToggleChanged(bool on) {
    context().Service<save::GlobalsAccessor>().SetShowBestSplitOn(on);
}

// Nothing is stored, so the new position lasts only until the next Show.
void OptionsPopup::LeftHandedToggleChanged(bool) {
    PlayClick();
}

// Each press moves one step round Normal, Fast, SuperFast and back to Normal, so three presses end
// where they began. RefreshSpeed then reads the speed through a GameSpeed of its own, which shows
// what was really stored.
void OptionsPopup::SpeedButtonPressed() {
    const GameSpeed speed(context());
    switch (speed.CurrentSpeedType()) {
        case GameSpeed::SpeedType::Normal:
            speed.SetCurrentSpeedType(GameSpeed::SpeedType::Fast);
            break;
        case GameSpeed::SpeedType::Fast:
            speed.SetCurrentSpeedType(GameSpeed::SpeedType::SuperFast);
            break;
        case GameSpeed::SpeedType::SuperFast:
            speed.SetCurrentSpeedType(GameSpeed::SpeedType::Normal);
            break;
    }
    RefreshSpeed();
}

void OptionsPopup::GetMoreCoinsButtonPressed() {
    Hide();
}

void OptionsPopup::ReplayTutorialButtonPressed() {
    // The tutorial is the first round at the regular table.
    context().Service<save::GlobalsAccessor>().SetSelectedTable(rules::PaiGowPlayMode::Regular);
    // The loading screen is preferred, and the scene is loaded directly only where there is no
    // such loader. With neither, the table is still set and the options close.
    if (auto* loader = context().Find<ILoadingScreenLoader>()) {
        loader->GoTo(ILoadingScreenLoader::LoadTarget::Game);
    } else if (auto* scenes = context().Find<engine::SceneManager>()) {
        scenes->LoadScene(GameSceneName);
    }
    Hide();
}

void OptionsPopup::SendFeedbackButtonPressed() {
    const auto& device = context().Service<engine::DeviceInfo>();
    std::vector<std::string> details = {device.model, device.operatingSystem};
    // The id is added only when there is one: the details then read "model | system | id",
    // otherwise "model | system".
    if (auto id = PlayerId()) details.push_back(std::move(*id));
    OpenLink(FeedbackMail::Link(StudioLinks::SupportAddress, StudioLinks::FeedbackSubject,
                                FeedbackMail::Body(details)));
}

void OptionsPopup::SocialPageButtonPressed() {
    PlayClick();
    OpenLink(std::string(StudioLinks::SocialPage));
}

void OptionsPopup::BrightmoorButtonPressed() {
    PlayClick();
    OpenLink(std::string(StudioLinks::StudioPage));
}

void OptionsPopup::PrivacyPolicyButtonPressed() {
    PlayClick();
    OpenLink(std::string(StudioLinks::PrivacyPolicy));
}

void OptionsPopup::ConsentButtonPressed() {
    // Without a privacy handler the press does nothing.
    if (auto* privacy = context().Find<IPrivacyHandler>()) privacy->ShowGDPRPopup(true, false);
}

// The button's visibility was settled at Show, and the login may have ended since, so the account
// is checked again at the press.
void OptionsPopup::DeleteAccountButtonPressed() {
    // Only a live account the game is logged in to can be deleted.
    if (!PlayerId() || deleteAccountPopup == nullptr) return;
    deleteAccountPopup->Show();
}

void OptionsPopup::RefreshVoiceToggle() {
    const auto& globals = context().Service<save::GlobalsAccessor>();
    // Shown as on only when both settings are on. Only the switch changes; the stored voice
    // setting is left as it is.
    voiceToggle->SetIsOnWithoutNotify(globals.VoiceOn() && globals.SoundOn());
}

void OptionsPopup::RefreshAudioType() {
    const auto& globals = context().Service<save::GlobalsAccessor>();
    const bool musicOn = globals.MusicOn();
    // The whole row dims, its name with it.
    audioTypeRow->SetAlpha(musicOn ? 1.0f : DisabledAlpha);
    // While the music is off the strip takes no taps, yet the marks below are still set, so the
    // stored choice can be seen in the dimmed row.
    audioTypeToggle->SetInteractable(musicOn);
    const bool table = globals.PlayTableMusic();
    // Both marks come from one value, so exactly one of them is active.
    tableMusicCheckmark->SetActive(table);
    ambientCheckmark->SetActive(!table);
}

void OptionsPopup::RefreshSpeed() {
    const GameSpeed::SpeedType type = GameSpeed(context()).CurrentSpeedType();
    speedIcon->SetImage(std::string(SpeedSprite(type)));
    speedLabel->SetText("<b>" + std::string(SpeedLabel(type)) + "</b>");
}

void OptionsPopup::RefreshPlayerId() {
    // Asked first, because PlayerId is also empty for a deleted account; without this branch the
    // line would go blank instead of saying so.
    if (context().Service<save::PlayFabUserData>().AccountDeleted()) {
        playerIdText->SetText("<color=#FF4D4D>" + std::string(AccountDeletedText) + "</color>");
    } else if (auto id = PlayerId()) {
        playerIdText->SetText("<color=#C8D2CC>" + std::string(PlayerIdPrefix) + *id + "</color>");
    } else {
        playerIdText->SetText("");
    }
}

void OptionsPopup::HideDeleteAccountButton() {
    deleteAccountButton->SetActive(false);
}

void OptionsPopup::RefreshDeleteAccountButton() {
    deleteAccountButton->SetActive(PlayerId().has_value());
}

// The flag starts as true, so even the first Show is heard. It is false only while Show fills the
// controls.
void OptionsPopup::PlayClick() {
    if (!toggleSoundsEnabled) return;
    context().GetAudio().Play(AudioNames::SND_BUTTON1, AudioNames::SfxCategory, false);
}

// Gives an id only if the account is not deleted, the client is logged in and the id is not empty.
// The id line, the delete button and the feedback mail all rely on this one test.
std::optional<std::string> OptionsPopup::PlayerId() {
    if (context().Service<save::PlayFabUserData>().AccountDeleted()) return std::nullopt;
    // The id of the session itself: the one the studio finds the player by.
    const auto& api = context().Service<save::PlayFabClientAPI>();
    if (!api.IsClientLoggedIn() || api.LoggedInPlayFabId().empty()) return std::nullopt;
    return api.LoggedInPlayFabId();
}

// Cuts the link after its first colon, so a mail link is logged as "mailto:". Without a colon,
// npos + 1 wraps to 0 and the kind is empty, so the full link still stays out of the log.
void OptionsPopup::OpenLink(const std::string& url) {
    // Only the kind of link is logged: a feedback mail carries the player id.
    const std::string kind = url.substr(0, url.find(':') + 1);
    auto* opener = context().Find<engine::UrlOpener>();
    // A missing opener is logged as information, whereas one that is there and fails gets a
    // warning.
    if (opener == nullptr) {
        context().GetLog().Info("No way to open a " + kind + " link here");
        return;
    }
    if (!opener->Open(url)) context().GetLog().Warning("Could not open a " + kind + " link");
}

}  // namespace paigow::shell
