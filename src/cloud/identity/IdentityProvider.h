#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "cloud/CloudSettings.h"
#include "cloud/Instant.h"
#include "cloud/core/ServiceLog.h"
#include "cloud/crypto/Ed25519.h"
#include "cloud/storage/Records.h"

namespace paigow::cloud {

// A stand-in for Facebook or Apple sign-in that this service hosts: it signs
// identity tokens for its own players with a key of its own, in the form
// SignedTokenVerifier reads, naming the issuer, the app (audience), the
// player, when the token was issued, when it expires and its own id.
class IdentityProvider {
public:
    // Short, as a real provider's identity token is: the app trades it for
    // a session at once.
    static constexpr std::chrono::seconds TokenLifetime{600};

    // The provider with the signing key in keyFile, made (0600) when absent;
    // null, with the reason, when the file cannot be read or made, or holds
    // no key.
    static std::unique_ptr<IdentityProvider> Open(IdentityKind kind,
                                                  const CloudSettings::IdentityProvider& settings,
                                                  const std::filesystem::path& keyFile,
                                                  ServiceLog& log, std::string& error);

    IdentityKind Kind() const { return kind; }
    // The one client the provider signs in for: our app, the audience.
    const std::string& ClientId() const { return audience; }
    // "Facebook", "Apple": what the sign-in page calls the provider.
    std::string_view Title() const;
    // The raw public key the service's verifier trusts.
    const std::string& PublicKey() const { return keys.publicKey; }
    // The paths of the sign-in page and of the code exchange, the ones the
    // real provider uses.
    std::string_view AuthorizePath() const;
    std::string_view TokenPath() const;

    std::string IssueToken(std::string_view subject, Instant now) const;

private:
    IdentityProvider(IdentityKind kind, std::string issuer, std::string audience,
                     Ed25519::KeyPair keys);

    IdentityKind kind;
    std::string issuer;
    std::string audience;
    Ed25519::KeyPair keys;
};

}  // namespace paigow::cloud
