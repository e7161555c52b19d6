/*
 * Picks the ad id for the platform the run is on, and warns when there is none. Both public
 * methods pass their own id set, warning text and shared flag to one helper.
 */
#include "economy/AdConfiguration.h"

#include "engine/Context.h"
#include "engine/Log.h"
#include "shell/framework/CurrentPlatform.h"

namespace paigow::economy {

namespace {

// warned refers to a flag in the context's shared state, so these const methods can set it. Later
// misses still return nullopt, but silently.
std::optional<std::string> IDOrWarnOnce(engine::Context& context, const AdConfigurationData& ids,
                                        bool& warned, std::string_view warning) {
    auto id = ids.IDFor(context.Service<shell::CurrentPlatform>().platform());
    if (!id && !warned) {
        warned = true;
        context.GetLog().Warning(warning);
    }
    return id;
}

}  // namespace

std::optional<std::string> AdConfiguration::InterstitialAdID(engine::Context& context) const {
    return IDOrWarnOnce(context, intersitialAd,
                        context.Shared<AdConfiguration>().interstitialMissingLogged,
                        InterstitialMissingLog);
}

std::optional<std::string> AdConfiguration::UnskippableVideoAdID(engine::Context& context) const {
    return IDOrWarnOnce(context, unskippableVideoAd,
                        context.Shared<AdConfiguration>().unskippableVideoMissingLogged,
                        UnskippableVideoMissingLog);
}

}  // namespace paigow::economy
