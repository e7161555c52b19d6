#pragma once

#include <string>

#include "engine/Event.h"

namespace paigow::economy {

// The ad network's own calls and events, as a mediation network offers them
// to a game: the handlers of the advertisement manager speak to it, and the
// platform provides one (context.Provide<IAdNetwork>). Its events arrive on
// the main thread, in the order the network raises them; a network may raise
// the reward of a video before or after the video's close.
class IAdNetwork {
public:
    // Why a load or a show did not happen.
    struct Error {
        int code = 0;
        std::string description;
    };
    // The kinds of ad the network is asked to serve at its start.
    struct AdUnits {
        bool rewardedVideo = false;
        bool interstitial = false;
    };

    virtual ~IAdNetwork() = default;

    // Starts the network for the app; rewarded videos are loaded by the
    // network itself from then on.
    virtual void Init(const std::string& appKey, AdUnits units) = 0;
    // Whether the player has agreed to personalised ads.
    virtual void SetConsent(bool consent) = 0;
    // The app went to the background or lost its focus (true), or came back.
    virtual void OnApplicationPause(bool paused) = 0;

    // Answered by InterstitialAdReadyEvent or InterstitialAdLoadFailedEvent.
    virtual void LoadInterstitial() = 0;
    virtual bool IsInterstitialReady() const = 0;
    virtual void ShowInterstitial() = 0;

    virtual bool IsRewardedVideoAvailable() const = 0;
    virtual void ShowRewardedVideo() = 0;

    engine::Event<> InterstitialAdReadyEvent;
    engine::Event<const Error&> InterstitialAdLoadFailedEvent;
    engine::Event<> InterstitialAdOpenedEvent;
    engine::Event<> InterstitialAdShowSucceededEvent;
    engine::Event<const Error&> InterstitialAdShowFailedEvent;
    engine::Event<> InterstitialAdClickedEvent;
    engine::Event<> InterstitialAdClosedEvent;

    engine::Event<bool> RewardedVideoAvailabilityChangedEvent;
    engine::Event<> RewardedVideoAdOpenedEvent;
    engine::Event<> RewardedVideoAdStartedEvent;
    engine::Event<> RewardedVideoAdEndedEvent;
    engine::Event<> RewardedVideoAdRewardedEvent;
    engine::Event<> RewardedVideoAdClosedEvent;
    engine::Event<const Error&> RewardedVideoAdShowFailedEvent;
    engine::Event<> RewardedVideoAdClickedEvent;
};

}  // namespace paigow::economy
