#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "cloud/CloudSettings.h"
#include "cloud/core/ServiceLog.h"
#include "cloud/http/SidePage.h"
#include "cloud/identity/GrantRevoker.h"
#include "cloud/identity/IdentityProvider.h"
#include "cloud/identity/IdentityTokenVerifier.h"
#include "cloud/storage/Storage.h"

namespace paigow::cloud {

// What the service runs of the identity providers besides checking their
// tokens: the providers it hosts (with their signing keys, which its own
// verifiers then trust) and the clients that may revoke tokens.
class IdentityProviders {
public:
    // Opens what the settings ask for. A hosted provider's key file
    // defaults to "<database>.facebook-key" / "<database>.apple-key".
    // Null, with the reason, when a key or secret file cannot be used.
    static std::unique_ptr<IdentityProviders> Open(const CloudSettings& settings,
                                                   const std::filesystem::path& database,
                                                   ServiceLog& log, std::string& error);

    // The hosted provider of that kind; null when it is not hosted here.
    const IdentityProvider* Hosted(IdentityKind kind) const;
    // The pages: each hosted provider's sign-in and code exchange, and
    // /auth/revoke. They use the storage and verifiers given, which must
    // outlive them, and may be asked from several threads at once.
    std::vector<std::unique_ptr<SidePage>> Pages(Storage& storage,
                                                 const IdentityTokenVerifier& facebook,
                                                 const IdentityTokenVerifier& apple,
                                                 const CloudSettings::Clock& clock) const;

    // The hosted provider's own withdrawal of a player's grant to a client
    // that proves itself with its secret: from now on it refuses every token
    // it issued for that player before. False, with the reason, when the
    // provider is not hosted here, or the client is unknown or its secret
    // wrong. Withdrawing again is no change.
    bool WithdrawGrant(IdentityKind kind, std::string_view clientId, std::string_view secret,
                       std::string_view subject, StorageTransaction& store, Instant now,
                       std::string& failure) const;
    // How the service itself revokes at that provider, as its client (the
    // audience) with the secret of its settings; null when they give none.
    std::unique_ptr<GrantRevoker> ServiceRevoker(IdentityKind kind, Storage& storage) const;

private:
    struct Revoker {
        IdentityKind provider;
        std::string clientId;
        std::string secret;
    };

    IdentityProviders() = default;
    bool Add(IdentityKind kind, const CloudSettings::IdentityProvider& settings,
             const std::filesystem::path& database, ServiceLog& log, std::string& error);

    std::unique_ptr<IdentityProvider> facebook;
    std::unique_ptr<IdentityProvider> apple;
    std::vector<Revoker> revokers;
};

}  // namespace paigow::cloud
