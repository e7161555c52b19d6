/*
 * Turns a signed text into a verdict on who the player is. Verify splits and decodes the token,
 * checks the signature against the known keys, and only then parses the payload and judges its
 * fields. A failed check ends with the default verdict, apart from a missing or an expired token,
 * which have outcomes of their own. It changes no state; whether a token was used before is not
 * decided here.
 */
#include "cloud/identity/SignedTokenVerifier.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "cloud/core/JsonBody.h"
#include "cloud/crypto/Ed25519.h"
#include "cloud/crypto/Encoding.h"

namespace paigow::cloud {

namespace {

// Far above any real provider's token; a longer text is not worth decoding.
constexpr std::size_t LongestToken = 8192;
// A token id is kept as long as the token lives; a long one is no id.
constexpr std::size_t LongestTokenId = 128;
// The year 3000: later expiries are nonsense, and would overflow in milliseconds.
constexpr std::int64_t LatestExpirySeconds = 32503680000;

// Verify relies on this before reading a field with [], which on a constant JSON object is
// undefined when the key is absent.
bool IsText(const nlohmann::json& payload, const char* field) {
    const auto found = payload.find(field);
    return found != payload.end() && found->is_string() && !found->get<std::string>().empty();
}

}  // namespace

SignedTokenVerifier::SignedTokenVerifier(std::string issuer, std::string audience,
                                         std::vector<std::string> publicKeys)
    : expectedIssuer(std::move(issuer)),
      expectedAudience(std::move(audience)),
      keys(std::move(publicKeys)) {}

bool SignedTokenVerifier::SignedByTrustedKey(std::string_view payload,
                                             std::string_view signature) const {
    return std::any_of(keys.begin(), keys.end(), [&](const std::string& key) {
        return Ed25519::Verify(payload, signature, key);
    });
}

IdentityTokenVerifier::Verdict SignedTokenVerifier::Verify(std::string_view token,
                                                           Instant now) const {
    if (token.empty()) return {Outcome::Missing, {}, {}, {}, {}};
    const std::size_t dot = token.find('.');
    if (token.size() > LongestToken || dot == std::string_view::npos) return {};
    const std::optional<std::string> payloadText = Encoding::FromBase64Url(token.substr(0, dot));
    const std::optional<std::string> signature = Encoding::FromBase64Url(token.substr(dot + 1));
    // The signature covers the decoded payload bytes, not their base64url text. It is checked
    // before parsing, so unsigned JSON never reaches the parser.
    if (!payloadText || !signature || !SignedByTrustedKey(*payloadText, *signature)) return {};

    // With false as the last argument, malformed text throws nothing but gives a discarded value,
    // which is_object() then refuses.
    const nlohmann::json payload = nlohmann::json::parse(*payloadText, nullptr, false);
    if (!payload.is_object() || !IsText(payload, "iss") || !IsText(payload, "aud") ||
        !IsText(payload, "sub") || !IsText(payload, "jti") || !payload.contains("exp")) {
        return {};
    }
    if (payload["iss"] != expectedIssuer || payload["aud"] != expectedAudience) return {};
    if (payload["jti"].get<std::string>().size() > LongestTokenId) return {};
    const std::optional<std::int64_t> expirySeconds = JsonBody::WholeNumber(payload["exp"]);
    if (!expirySeconds || *expirySeconds < 0 || *expirySeconds > LatestExpirySeconds) return {};
    const Instant expiry{std::chrono::seconds(*expirySeconds)};
    // Comes after the signature, issuer and audience checks, so Expired is said only of a token
    // that was otherwise meant for us. An expiry equal to now counts as expired.
    if (expiry <= now) return {Outcome::Expired, {}, {}, {}, {}};
    // The issue time may be absent and then stays empty, but one that is present and malformed
    // spoils the token. TokenLedger::Redeem refuses a token without it once the player's grant has
    // been withdrawn.
    std::optional<Instant> issued;
    if (payload.contains("iat")) {
        const std::optional<std::int64_t> issuedSeconds = JsonBody::WholeNumber(payload["iat"]);
        if (!issuedSeconds || *issuedSeconds < 0 || *issuedSeconds > LatestExpirySeconds) {
            return {};
        }
        issued = Instant{std::chrono::seconds(*issuedSeconds)};
    }
    return {Outcome::Valid, payload["sub"].get<std::string>(), payload["jti"].get<std::string>(),
            expiry, issued};
}

}  // namespace paigow::cloud
