#pragma once

#include <string>
#include <string_view>

#include "cloud/Instant.h"

namespace paigow::cloud {

// Withdraws, at an identity provider, a player's grant to our app: the
// provider then refuses the tokens it gave the app for that player. It may
// be asked again for the same player; a provider answers that alike.
class GrantRevoker {
public:
    virtual ~GrantRevoker() = default;
    // False, with the reason (never a secret), when the provider did not
    // take it; the caller tries again later.
    virtual bool Revoke(std::string_view subject, Instant now, std::string& failure) = 0;
};

}  // namespace paigow::cloud
