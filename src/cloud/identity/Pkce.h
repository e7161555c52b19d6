#pragma once

#include <string>
#include <string_view>

namespace paigow::cloud {

// Proof Key for Code Exchange with S256: the app sends the SHA-256 of a
// secret of its own with the sign-in, and the secret itself with the code,
// so a code caught on its way to the app is worth nothing to the catcher.
class Pkce {
public:
    // A base64url SHA-256 digest: 43 characters.
    static bool IsChallenge(std::string_view challenge);
    // 43 to 128 characters of A-Z a-z 0-9 - . _ ~
    static bool IsVerifier(std::string_view verifier);
    // Whether the verifier's digest is the challenge.
    static bool Matches(std::string_view verifier, std::string_view challenge);
    // The challenge of a verifier (base64url of its SHA-256).
    static std::string ChallengeOf(std::string_view verifier);
};

}  // namespace paigow::cloud
