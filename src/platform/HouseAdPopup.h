#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "shell/StandardPopup.h"

namespace paigow::engine {
class Node;
}

namespace paigow::platform {

// The house ad network's full-screen ad, over everything the game shows: an
// advertisement of the game's own, drawn by the game, marked as one, with a
// countdown on real time that stands still while the player is away. An
// interstitial can be closed once its wait is over; a rewarded video plays
// to its end for the reward, and closing it early asks first.
// Only the network closes it: the game's "close every dialog" leaves it.
class HouseAdPopup final : public shell::StandardPopup {
public:
    enum class Kind { Interstitial, RewardedVideo };

    // What the player did with the ad.
    struct Listener {
        // The rewarded video played to its end.
        std::function<void()> onCompleted;
        std::function<void()> onClicked;
        // Off the screen; completed tells whether the video had played to its end.
        std::function<void(bool completed)> onClosed;
    };

    static constexpr std::string_view NodeName = "HouseAdPopup";
    static constexpr std::string_view MarkName = "HouseAdMark";
    static constexpr std::string_view Mark = "ADVERTISEMENT";
    static constexpr std::string_view CountdownName = "HouseAdCountdown";
    static constexpr std::string_view CloseButtonName = "HouseAdCloseButton";
    static constexpr std::string_view HeadlineName = "HouseAdHeadline";
    static constexpr std::string_view CallToActionName = "HouseAdCallToAction";
    static constexpr std::string_view ConfirmName = "HouseAdConfirm";
    static constexpr std::string_view ConfirmText = "Close the video now and get no reward?";
    static constexpr std::string_view ResumeButtonName = "HouseAdResumeButton";
    static constexpr std::string_view ConfirmCloseButtonName = "HouseAdConfirmCloseButton";

    // The ad, hidden, on canvas.
    static HouseAdPopup& Build(engine::Node& canvas);

    // Shows the ad for seconds of real time: the wait before an interstitial
    // can be closed, or the length of a video. False, and nothing shown,
    // while another ad is on the screen.
    bool Play(Kind kind, float seconds, Listener listener);
    bool IsPlaying() const { return playing; }
    // Paused, the countdown stands still.
    void SetPaused(bool paused);
    // Seconds of the countdown left.
    float RemainingSeconds() const { return remaining; }

    void Hide() override;
    void BackButtonTrigger() override;

protected:
    void Update() override;

private:
    void CloseButtonPressed();
    void Resume();
    void ConfirmClose();
    void Close();
    void Refresh();

    engine::Node* countdown = nullptr;
    engine::Node* closeButton = nullptr;
    engine::Node* headline = nullptr;
    engine::Node* confirm = nullptr;
    Kind kind = Kind::Interstitial;
    Listener listener;
    float remaining = 0;
    bool playing = false;
    bool paused = false;
    bool completed = false;
};

}  // namespace paigow::platform
