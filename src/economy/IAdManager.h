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
    // Raised when a shown interstitial has been closed.
    virtual engine::Event<>& OnInterstitialAdClosedEvent() = 0;

    // The rewarded video the shop offers for chips. A manager without one
    // never has it ready.
    virtual bool IsUnskippableVideoAdReady() { return false; }
    virtual void ShowUnskippableVideoAd() {}
    // Watched to the end: the reward is due.
    engine::Event<> OnUnskippableVideoAdFinished;
    // Closed early: nothing is due.
    engine::Event<> OnUnskippableVideoAdAborted;
    engine::Event<> OnUnskippableVideoAdOpened;
    // The ad network has (true) or has no longer (false) a video to show.
    engine::Event<bool> OnVideoAvailabilityChanged;
};

}  // namespace paigow::economy
