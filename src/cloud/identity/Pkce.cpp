/*
 * Proves that whoever redeems a code holds the secret whose digest came with the sign-in. Matches
 * puts both texts through the shape checks, then hashes the verifier with ChallengeOf and compares
 * that with the challenge. Nothing is kept between calls, so each stands alone.
 */
#include "cloud/identity/Pkce.h"

#include <sodium.h>

#include <algorithm>

#include "cloud/crypto/Encoding.h"

namespace paigow::cloud {

namespace {

constexpr std::size_t ChallengeLength = 43;
constexpr std::size_t ShortestVerifier = 43;
constexpr std::size_t LongestVerifier = 128;

bool IsAlphanumeric(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

}  // namespace

bool Pkce::IsChallenge(std::string_view challenge) {
    return challenge.size() == ChallengeLength &&
           std::all_of(challenge.begin(), challenge.end(),
                       [](char c) { return IsAlphanumeric(c) || c == '-' || c == '_'; }) &&
           Encoding::FromBase64Url(challenge).has_value();
}

bool Pkce::IsVerifier(std::string_view verifier) {
    return verifier.size() >= ShortestVerifier && verifier.size() <= LongestVerifier &&
           std::all_of(verifier.begin(), verifier.end(), [](char c) {
               return IsAlphanumeric(c) || c == '-' || c == '.' || c == '_' || c == '~';
           });
}

std::string Pkce::ChallengeOf(std::string_view verifier) {
    std::string digest(crypto_hash_sha256_BYTES, '\0');
    crypto_hash_sha256(reinterpret_cast<unsigned char*>(digest.data()),
                       reinterpret_cast<const unsigned char*>(verifier.data()), verifier.size());
    return Encoding::Base64Url(digest);
}

bool Pkce::Matches(std::string_view verifier, std::string_view challenge) {
    if (!IsVerifier(verifier) || !IsChallenge(challenge)) return false;
    const std::string expected = ChallengeOf(verifier);
    // IsChallenge has held the challenge to 43 characters, and the 32 digest bytes encode to 43 as
    // well, so comparing expected.size() bytes reads past neither text. Without the check above, a
    // short challenge would be read beyond its end.
    return sodium_memcmp(expected.data(), challenge.data(), expected.size()) == 0;
}

}  // namespace paigow::cloud
