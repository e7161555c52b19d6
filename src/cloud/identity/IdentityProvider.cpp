#include "cloud/identity/IdentityProvider.h"

#include <nlohmann/json.hpp>

#include "cloud/crypto/Encoding.h"
#include "cloud/crypto/KeyFile.h"
#include "cloud/crypto/Secrets.h"

namespace paigow::cloud {

namespace {

// Reads the key's seed, or makes one; two processes starting at once on the
// same file both end up with the one that was written first.
bool SeedOf(const std::filesystem::path& keyFile, std::string& seedHex, ServiceLog& log,
            std::string& error) {
    if (!std::filesystem::exists(keyFile)) {
        const std::string made = Secrets::RandomHex(Ed25519::SeedBytes);
        if (KeyFile::Create(keyFile, made + "\n", error)) {
            log.Info("made the identity provider's signing key " + keyFile.string());
            seedHex = made;
            return true;
        }
        if (!std::filesystem::exists(keyFile)) return false;
    }
    return KeyFile::Read(keyFile, seedHex, error);
}

}  // namespace

std::unique_ptr<IdentityProvider> IdentityProvider::Open(
    IdentityKind kind, const CloudSettings::IdentityProvider& settings,
    const std::filesystem::path& keyFile, ServiceLog& log, std::string& error) {
    std::string seedHex;
    if (!SeedOf(keyFile, seedHex, log, error)) return nullptr;
    if (KeyFile::OpenToOthers(keyFile)) {
        log.Warning(keyFile.string() + " may be read by others; it should be mode 0600");
    }
    const std::optional<std::string> seed = Encoding::FromHex(seedHex);
    std::optional<Ed25519::KeyPair> keys;
    if (seed) keys = Ed25519::FromSeed(*seed);
    if (!keys) {
        error = keyFile.string() + " does not hold a signing key (64 hex digits)";
        return nullptr;
    }
    return std::unique_ptr<IdentityProvider>(
        new IdentityProvider(kind, settings.issuer, settings.audience, std::move(*keys)));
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
    const auto issued = std::chrono::floor<std::chrono::seconds>(now);
    const nlohmann::json payload = {
        {"iss", issuer},
        {"aud", audience},
        {"sub", std::string(subject)},
        {"iat", issued.time_since_epoch().count()},
        {"exp", (issued + TokenLifetime).time_since_epoch().count()},
        {"jti", Secrets::RandomHex(16)},
    };
    const std::string text = payload.dump();
    return Encoding::Base64Url(text) + "." + Encoding::Base64Url(Ed25519::Sign(text, keys));
}

}  // namespace paigow::cloud
