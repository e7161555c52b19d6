#pragma once

#include "economy/ads/IInterstitialAdHandler.h"

namespace paigow::economy {

// No network: never ready, and a show asked anyway is over at once, so that
// whoever waits for its close is not left waiting.
class InterstitialAdHandlerDebug final : public IInterstitialAdHandler {
public:
    void Init(const std::string&) override {}
    void ShowAd(std::function<void()> callback) override {
        if (callback) callback();
    }
    bool IsReady() override { return false; }
    void CheckIfInterstitialNeedsReload() override {}
};

}  // namespace paigow::economy
