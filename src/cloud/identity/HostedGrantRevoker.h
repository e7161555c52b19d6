#pragma once

#include <string>

#include "cloud/identity/GrantRevoker.h"
#include "cloud/identity/IdentityProviders.h"
#include "cloud/storage/Records.h"
#include "cloud/storage/Storage.h"

namespace paigow::cloud {

// The service revoking as the provider's client, with the client id and
// secret of its own settings, at a provider this paigow-cloud hosts.
class HostedGrantRevoker : public GrantRevoker {
public:
    HostedGrantRevoker(const IdentityProviders& providers, IdentityKind provider,
                       std::string clientId, std::string secret, Storage& storage);

    bool Revoke(std::string_view subject, Instant now, std::string& failure) override;

private:
    const IdentityProviders& providers;
    IdentityKind provider;
    std::string clientId;
    std::string secret;
    Storage& storage;
};

}  // namespace paigow::cloud
