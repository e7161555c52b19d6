#pragma once

#include <functional>
#include <string>

namespace paigow::economy {

// The advertisement manager's way to one network's interstitials.
class IInterstitialAdHandler {
public:
    virtual ~IInterstitialAdHandler() = default;
    virtual void Init(const std::string& adID) = 0;
    // callback runs once when the ad is off the screen again, however it went.
    virtual void ShowAd(std::function<void()> callback) = 0;
    virtual bool IsReady() = 0;
    virtual void CheckIfInterstitialNeedsReload() = 0;
};

}  // namespace paigow::economy
