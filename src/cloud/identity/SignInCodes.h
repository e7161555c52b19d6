#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "cloud/Instant.h"
#include "cloud/identity/AuthorizationRequest.h"
#include "cloud/storage/Storage.h"

namespace paigow::cloud {

// The authorization codes of finished sign-ins, kept by digest in the
// storage (so any process on the database can exchange them): random,
// bound to the client, its redirect address and its PKCE challenge,
// exchanged once, and only within a minute.
class SignInCodes {
public:
    static constexpr std::chrono::seconds Lifetime{60};

    // What the app shows when it exchanges a code.
    struct Exchange {
        std::string code;
        std::string clientId;
        std::string redirectUri;
        std::string codeVerifier;
    };

    explicit SignInCodes(Storage& storage);

    // A new code for the player the request signed in.
    std::string Issue(IdentityKind provider, const AuthorizationRequest& request,
                      const std::string& subject, Instant now);
    // The player's subject when the exchange matches a live code of the
    // provider. The code is gone afterwards, whether it matched or not.
    std::optional<std::string> Redeem(IdentityKind provider, const Exchange& exchange, Instant now);

private:
    static std::string Digest(std::string_view code);

    Storage& storage;
};

}  // namespace paigow::cloud
