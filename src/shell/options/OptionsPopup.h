#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/Event.h"
#include "shell/GameSpeed.h"
#include "shell/StandardPopup.h"

namespace paigow::engine {
class Node;
}

namespace paigow::shell {

class DeleteAccountPopup;
class OptionsToggle;

// The options screen: the player's sound, music, voice, notification and
// rebet switches on the left; the game speed, the tutorial, the studio's
// links, the privacy choices and the deletion of the cloud account on the
// right; the cloud player id below.
// Closing it sends the settings to the cloud save.
class OptionsPopup final : public StandardPopup {
public:
    static constexpr std::string_view NodeName = "OptionsPopup";
    static constexpr std::string_view CloseButtonName = "OptionsCloseButton";
    static constexpr std::string_view SoundToggleName = "SoundToggle";
    static constexpr std::string_view MusicToggleName = "MusicToggle";
    static constexpr std::string_view AudioTypeToggleName = "AudioTypeToggle";
    static constexpr std::string_view TableMusicCheckmarkName = "TableMusicCheckmark";
    static constexpr std::string_view AmbientCheckmarkName = "AmbientCheckmark";
    static constexpr std::string_view VoiceToggleName = "VoiceToggle";
    static constexpr std::string_view NotificationsToggleName = "NotificationsToggle";
    static constexpr std::string_view AutoRebetToggleName = "AutoRebetToggle";
    static constexpr std::string_view ShowBestSplitToggleName = "ShowBestSplitToggle";
    static constexpr std::string_view HapticToggleName = "HapticToggle";
    static constexpr std::string_view LeftHandedToggleName = "LeftHandedToggle";
    static constexpr std::string_view SpeedButtonName = "SpeedButton";
    static constexpr std::string_view SpeedIconName = "SpeedIcon";
    static constexpr std::string_view GetMoreCoinsButtonName = "GetMoreCoinsButton";
    static constexpr std::string_view ReplayTutorialButtonName = "ReplayTutorialButton";
    static constexpr std::string_view SendFeedbackButtonName = "SendFeedbackButton";
    static constexpr std::string_view SocialPageButtonName = "SocialPageButton";
    static constexpr std::string_view StudioPageButtonName = "StudioPageButton";
    static constexpr std::string_view PrivacyPolicyButtonName = "PrivacyPolicyButton";
    static constexpr std::string_view ConsentButtonName = "ConsentButton";
    static constexpr std::string_view DeleteAccountButtonName = "DeleteAccountButton";
    static constexpr std::string_view PlayerIdTextName = "PlayerIdText";

    static constexpr std::string_view GameSceneName = "Game";
    static constexpr std::string_view AccountDeletedText = "Account deleted";
    static constexpr std::string_view PlayerIdPrefix = "Player ID: ";
    // The audio-type switch while the music is off.
    static constexpr float DisabledAlpha = 0.4f;
    // Every notification the game schedules: the free bonus, the reminder
    // ladder and the full golden bucket.
    static constexpr int FirstNotificationId = 0;
    static constexpr int LastNotificationId = 8;

    // The dialog, hidden, on popupCanvas.
    static OptionsPopup& Build(engine::Node& popupCanvas);

    // The speed's picture, and the words under it.
    static std::string_view SpeedSprite(GameSpeed::SpeedType type);
    static std::string_view SpeedLabel(GameSpeed::SpeedType type);

    void Show();
    void Hide() override;
    void OnCloseButtonPressed() override;

    // One handler per control.
    void SoundToggleChanged(bool on);
    void MusicToggleChanged(bool on);
    void AudioTypeButtonPressed();
    void VoiceToggleChanged(bool on);
    void NotificationsToggleChanged(bool on);
    void HapticToggleChanged(bool on);
    void AutoRebetToggleChanged(bool on);
    void ShowBestSplitToggleChanged(bool on);
    void LeftHandedToggleChanged(bool on);
    void SpeedButtonPressed();
    void GetMoreCoinsButtonPressed();
    void ReplayTutorialButtonPressed();
    void SendFeedbackButtonPressed();
    void SocialPageButtonPressed();
    void BrightmoorButtonPressed();
    void PrivacyPolicyButtonPressed();
    void ConsentButtonPressed();
    void DeleteAccountButtonPressed();

    OptionsToggle* soundToggle = nullptr;
    OptionsToggle* musicToggle = nullptr;
    OptionsToggle* voiceToggle = nullptr;
    OptionsToggle* notificationsToggle = nullptr;
    OptionsToggle* autoRebetToggle = nullptr;
    OptionsToggle* showBestSplitToggle = nullptr;
    OptionsToggle* hapticToggle = nullptr;
    OptionsToggle* leftHandedToggle = nullptr;
    engine::Node* audioTypeRow = nullptr;
    engine::Node* audioTypeToggle = nullptr;
    engine::Node* tableMusicCheckmark = nullptr;
    engine::Node* ambientCheckmark = nullptr;
    engine::Node* speedIcon = nullptr;
    engine::Node* speedLabel = nullptr;
    engine::Node* consentButton = nullptr;
    engine::Node* deleteAccountButton = nullptr;
    engine::Node* playerIdText = nullptr;
    DeleteAccountPopup* deleteAccountPopup = nullptr;

private:
    void RefreshVoiceToggle();
    void RefreshAudioType();
    void RefreshSpeed();
    void RefreshPlayerId();
    void HideDeleteAccountButton();
    // Offered while the game is logged in to a live account.
    void RefreshDeleteAccountButton();
    void PlayClick();
    // The cloud player id while logged in to a live account.
    std::optional<std::string> PlayerId();
    void OpenLink(const std::string& url);

    // Off while the controls are filled from the stored settings, so that
    // filling them makes no sound.
    bool toggleSoundsEnabled = true;
    engine::ScopedSubscription accountDeleted;
};

}  // namespace paigow::shell
