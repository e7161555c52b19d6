#pragma once

#include "economy/ads/IUnskippableVideoAdHandler.h"

namespace paigow::economy {

// No network: never ready, and a show asked anyway ends at once unrewarded.
class UnskippableVideoAdHandlerDebug final : public IUnskippableVideoAdHandler {
public:
    void Init(const std::string&) override {}
    void ShowAd(std::function<void(bool)> callback) override {
        if (callback) callback(false);
    }
    bool IsReady() override { return false; }
};

}  // namespace paigow::economy
