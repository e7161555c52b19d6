#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "cloud/core/AccountLifecycle.h"
#include "cloud/core/CallContext.h"
#include "cloud/core/IdentityClaim.h"
#include "cloud/core/Sessions.h"
#include "cloud/identity/IdentityTokenVerifier.h"
#include "cloud/location/CountryLookup.h"

namespace paigow::cloud {

// The three logins: with the device identifier, a Facebook token or an
// Apple token. Each finds the identity's account, or makes one when asked
// to, and starts a session on it.
class LoginCalls {
public:
    LoginCalls(const Sessions& sessions, const AccountLifecycle& accounts,
               const IdentityTokenVerifier& facebook, const IdentityTokenVerifier& apple,
               const CountryLookup& countries, std::string defaultCountryCode);

    nlohmann::json WithAndroidDeviceId(CallContext& call) const;
    nlohmann::json WithFacebook(CallContext& call) const;
    nlohmann::json WithApple(CallContext& call) const;

private:
    // What a login asks for besides the identity, read before the identity is
    // checked so a malformed request is refused as such.
    struct Options {
        bool createAccount = false;
        bool infoRequested = false;
        bool accountInfo = false;
        bool profile = false;
        bool showCreated = false;
        bool showLocations = false;
    };

    static Options OptionsOf(const nlohmann::json& body);
    nlohmann::json LogIn(CallContext& call, const Options& options,
                         const IdentityClaim& claim) const;
    std::string CountryOf(std::string_view peer) const;

    const Sessions& sessions;
    const AccountLifecycle& accounts;
    const IdentityTokenVerifier& facebook;
    const IdentityTokenVerifier& apple;
    const CountryLookup& countries;
    std::string defaultCountry;
};

}  // namespace paigow::cloud
