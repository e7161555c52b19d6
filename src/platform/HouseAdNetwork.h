#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "economy/ads/IAdNetwork.h"
#include "engine/NodeRef.h"

namespace paigow::engine {
class Context;
class SceneManager;
}  // namespace paigow::engine

namespace paigow::platform {

class HouseAdPopup;

// The desktop's ad network, of our own: it serves the game's house ads on a
// full-screen overlay and raises a mediation network's events in that
// network's order, so that the advertisement manager works here as it would
// on a real one. Loads take a while and fail as often as the fill rate says.
//   interstitial: Opened, ShowSucceeded ... [Clicked] ... Closed
//   rewarded video: AvailabilityChanged(false), Opened, Started ... Ended,
//     Rewarded, Closed (Rewarded after Closed when the settings say so; no
//     Ended nor Rewarded for a video closed early), then the next video loads
//   a show with nothing loaded: ShowFailed
class HouseAdNetwork final : public economy::IAdNetwork {
public:
    static constexpr std::string_view CanvasName = "HouseAds";
    // Over everything, the test store's checkout included.
    static constexpr int CanvasSortOrder = 400;
    // The share of loads that find an ad, in percent, for a desktop run.
    static constexpr const char* FillRateVariable = "PAIGOW_AD_FILL_RATE";

    static constexpr int NoFillCode = 509;
    static constexpr std::string_view NoFill = "No ads to show";
    static constexpr int NotStartedCode = 508;
    static constexpr std::string_view NotStarted = "The network was not started";
    static constexpr int NotReadyCode = 520;
    static constexpr std::string_view NotReady = "No ad loaded to show";
    static constexpr int BusyCode = 526;
    static constexpr std::string_view Busy = "Another ad is on the screen";

    struct Settings {
        float loadSeconds = 1.0f;
        // 1: every load finds an ad; 0: none does.
        double fillRate = 1.0;
        // How long an interstitial stays before it can be closed.
        float interstitialWaitSeconds = 5.0f;
        float rewardedVideoSeconds = 15.0f;
        // A video that found no ad is looked for again after this long.
        float videoRetrySeconds = 10.0f;
        // Some networks reward a video only after its close.
        bool rewardAfterClose = false;
    };

    // The overlay on a canvas over everything, and this network as the
    // context's IAdNetwork.
    static HouseAdNetwork& Install(engine::Context& context, engine::SceneManager& scenes);
    static HouseAdNetwork& Install(engine::Context& context, engine::SceneManager& scenes,
                                   Settings settings);
    // A fill rate given in percent ("0" to "100"); none for anything else.
    static std::optional<double> FillRateFromPercent(std::string_view text);

    HouseAdNetwork(engine::Context& context, HouseAdPopup& popup, Settings settings);
    ~HouseAdNetwork() override;

    void Init(const std::string& appKey, AdUnits units) override;
    void SetConsent(bool consent) override;
    void OnApplicationPause(bool paused) override;
    void LoadInterstitial() override;
    bool IsInterstitialReady() const override;
    void ShowInterstitial() override;
    bool IsRewardedVideoAvailable() const override;
    void ShowRewardedVideo() override;

    const Settings& settings() const { return setup; }
    // Whether the player agreed to personalised ads; a house ad is the same
    // for everyone either way.
    std::optional<bool> consent;

private:
    enum class Load { None, Loading, Ready };

    void LoadRewardedVideo();
    // Runs action after seconds of real time, unless the network is gone.
    void After(float seconds, std::function<void()> action);
    bool Fills() const;
    // The overlay, while it exists and shows no other ad.
    HouseAdPopup* FreePopup() const;

    engine::Context& context;
    engine::NodeRef popupNode;
    Settings setup;
    bool started = false;
    bool paused = false;
    AdUnits units;
    Load interstitial = Load::None;
    Load video = Load::None;
    std::shared_ptr<int> lifetime = std::make_shared<int>(0);
};

}  // namespace paigow::platform
