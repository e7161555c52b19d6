/*
 * Loads or makes a provider's signing key and issues identity tokens signed with it. Open is the
 * only way to an instance, so one exists only with a key in hand. The kind chosen there selects
 * the title and page paths, while the issuer and audience from the settings go into each token
 * that IssueToken builds.
 */
#include "cloud/identity/IdentityProvider.h"

#include <nlohmann/json.hpp>

#include "cloud/crypto/Encoding.h"
#include "cloud/crypto/Secrets.h"
#include "cloud/crypto/SigningKeyFile.h"

namespace paigow::cloud {

std::unique_ptr<IdentityProvider> IdentityProvider::Open(
    IdentityKind kind, const CloudSettings::IdentityProvider& settings,
    const std::filesystem::path& keyFile, ServiceLog& log, std::string& error) {
    std::optional<SigningKeyFile::Opened> key =
        SigningKeyFile::OpenOrCreate(keyFile, "signing key", error);
    if (!key) return nullptr;
    if (key->made) log.Info("made the identity provider's signing key " + keyFile.string());
    if (key->openToOthers) {
        log.Warning(keyFile.string() + " may be read by others; it should be mode 0600");
    }
    // The constructor is private, out of reach of std::make_unique, hence the plain new.
    return std::unique_ptr<IdentityProvider>(
        new IdentityProvider(kind, settings.issuer, settings.audience, std::move(key->keys)));
}

IdentityProvider::IdentityProvider(IdentityKind providerKind, std::string providerIssuer,
                                   std::string clientId, Ed25519::KeyPair signingKeys)
    : kind(providerKind),
      issuer(std::move(providerIssuer)),
      audience(std::move(clientId)),
      keys(std::move(signingKeys)) {}

std::string_view IdentityProvider::Title() const {
    return kind == IdentityKind::Apple ? "Apple" : "Facebook";
}

std::string_view IdentityProvider::AuthorizePath() const {
    return kind == IdentityKind::Apple ? "/auth/authorize" : "/dialog/oauth";
}

std::string_view IdentityProvider::TokenPath() const {
    return kind == IdentityKind::Apple ? "/auth/token" : "/oauth/access_token";
}

std::string IdentityProvider::IssueToken(std::string_view subject, Instant now) const {
    // Whole seconds, so iat and exp are integers exactly TokenLifetime apart: a token issued at
    // 1000.7 s carries iat 1000 and exp 1600.
    const auto issued = std::chrono::floor<std::chrono::seconds>(now);
    const nlohmann::json payload = {
        {"iss", issuer},
        {"aud", audience},
        {"sub", std::string(subject)},
        {"iat", issued.time_since_epoch().count()},
        {"exp", (issued + TokenLifetime).time_since_epoch().count()},
        {"jti", Secrets::RandomHex(16)},
    };
    // Kept in one string because the signature covers these exact JSON bytes, not their Base64Url
    // form; a second dump or a change after signing could break verification. The token is the
    // encoded payload, a dot and the encoded signature.
    const std::string text = payload.dump();
    return Encoding::Base64Url(text) + "." + Encoding::Base64Url(Ed25519::Sign(text, keys));
}

}  // namespace paigow::cloud
