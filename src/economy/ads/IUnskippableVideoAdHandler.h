#pragma once

#include <functional>
#include <string>

namespace paigow::economy {

// The advertisement manager's way to one network's rewarded videos.
class IUnskippableVideoAdHandler {
public:
    virtual ~IUnskippableVideoAdHandler() = default;
    virtual void Init(const std::string& adID) = 0;
    // callback(true) once when the reward of this show is due; callback(false)
    // when the show ended without one (a reward arriving later still follows
    // with callback(true)).
    virtual void ShowAd(std::function<void(bool finished)> callback) = 0;
    virtual bool IsReady() = 0;
};

}  // namespace paigow::economy
