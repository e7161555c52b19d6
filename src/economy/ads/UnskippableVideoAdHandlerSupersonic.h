#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "economy/ads/IAdNetwork.h"
#include "economy/ads/IUnskippableVideoAdHandler.h"
#include "engine/Event.h"

namespace paigow::engine {
class Context;
}

namespace paigow::economy {

// The network's rewarded videos. It listens to the network from the moment it
// is made, so that no availability report is missed. Each show pays at most
// once: its reward is due when the network rewards it, whether before or
// after the close; a reward for no show, or a second one, pays nothing.
class UnskippableVideoAdHandlerSupersonic final : public IUnskippableVideoAdHandler {
public:
    static constexpr std::string_view OpenedLog = "RewardedVideoAdOpenedEvent";
    static constexpr std::string_view StartLog = "VideoStartEvent";
    static constexpr std::string_view EndLog = "VideoEndEvent";
    static constexpr std::string_view RewardedLog = "RewardedVideoAdRewardedEvent";
    static constexpr std::string_view ClosedLog = "RewardedVideoAdClosedEvent";
    static constexpr std::string_view ShowFailedLog = "RewardedVideoAdShowFailedEvent";
    static constexpr std::string_view StrayRewardLog =
        "RewardedVideoAdRewardedEvent for no video shown: nothing is paid";

    UnskippableVideoAdHandlerSupersonic(engine::Context& context, IAdNetwork& network);

    void Init(const std::string& adID) override;
    void ShowAd(std::function<void(bool)> callback) override;
    bool IsReady() override;

    bool videoIsReady = false;
    std::function<void(bool)> OnVideoFinishedcallback;
    bool getReward = false;
    bool adIsShowing = false;
    bool initFailed = false;

private:
    void VideoAvailabilityChangedEvent(bool available);
    void RewardedVideoAdOpenedEvent();
    void RewardedVideoAdRewardedEvent();
    void RewardedVideoAdClosedEvent();
    void RewardedVideoAdShowFailedEvent(const IAdNetwork::Error& error);
    // Tells the show's outcome; a show's reward is told once, so is its end
    // without one.
    void Report(bool finished);

    engine::Context& context;
    IAdNetwork& network;
    bool initialised = false;
    // A show was asked and its reward has not been paid.
    bool showPending = false;
    // This show's close (or failure) was reported unrewarded.
    bool endReported = false;
    engine::SubscriptionSet networkEvents;
};

}  // namespace paigow::economy
