#pragma once

#include "engine/Event.h"

namespace paigow::economy {

// The advertisement manager: the interstitials the table paces and the
// rewarded video of the shop.
// Reached as context.Find<economy::IAdManager>(); without one no
// interstitial is ever ready.
class IAdManager {
public:
    virtual ~IAdManager() = default;
    virtual bool IsInterstitialAdReady() = 0;
    virtual void ShowInterstitialAd() = 0;
    // Raised once after every ShowInterstitialAd: the ad was closed, or could
    // not be shown at all.
    virtual engine::Event<>& OnInterstitialAdClosedEvent() = 0;

    // The rewarded video the shop offers for chips. A manager without one
    // never has it ready.
    virtual bool IsUnskippableVideoAdReady() { return false; }
    virtual void ShowUnskippableVideoAd() {}
    // The reward is due: raised at most once a show, and never without one.
    engine::Event<> OnUnskippableVideoAdFinished;
    // Closed early or not shown: nothing is due, unless the network's reward
    // still follows, with OnUnskippableVideoAdFinished.
    engine::Event<> OnUnskippableVideoAdAborted;
    engine::Event<> OnUnskippableVideoAdOpened;
    // The ad network has (true) or has no longer (false) a video to show.
    engine::Event<bool> OnVideoAvailabilityChanged;
};

}  // namespace paigow::economy
