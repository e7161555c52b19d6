#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "economy/AdConfigurationData.h"
#include "engine/NodeRef.h"

namespace paigow::engine {
class Context;
}

namespace paigow::economy {

// The advertisement manager's settings: the network's ids of the two kinds of
// ad per platform, and the helper object the framework makes for it.
struct AdConfiguration {
    struct Shared {
        bool interstitialMissingLogged = false;
        bool unskippableVideoMissingLogged = false;
    };

    static constexpr std::string_view InterstitialMissingLog =
        "interstitialAdID not found in AdConfiguration";
    static constexpr std::string_view UnskippableVideoMissingLog =
        "unskippableVideoAdID not found in AdConfiguration";

    AdConfigurationData intersitialAd;
    AdConfigurationData unskippableVideoAd;
    // The name of the Facebook-ads helper object to make at start-up; none
    // when empty.
    std::string facebookAdsHelper;
    // The helper made at start-up.
    engine::NodeRef facebookAdsHelperGO;

    // The ids for the current platform. A platform without one has no ad of
    // that kind ready, ever: that is said once a run, not at every ask.
    std::optional<std::string> InterstitialAdID(engine::Context& context) const;
    std::optional<std::string> UnskippableVideoAdID(engine::Context& context) const;
};

}  // namespace paigow::economy
