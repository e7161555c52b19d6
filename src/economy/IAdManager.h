#pragma once

#include "engine/Event.h"

namespace paigow::economy {

// The interstitial side of the advertisement manager, as the table paces it.
// Reached as context.Find<economy::IAdManager>(); without one no
// interstitial is ever ready.
class IAdManager {
public:
    virtual ~IAdManager() = default;
    virtual bool IsInterstitialAdReady() = 0;
    virtual void ShowInterstitialAd() = 0;
    // Raised when a shown interstitial has been closed.
    virtual engine::Event<>& OnInterstitialAdClosedEvent() = 0;
};

}  // namespace paigow::economy
