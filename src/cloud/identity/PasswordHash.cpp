#include "cloud/identity/PasswordHash.h"

#include <sodium.h>

namespace paigow::cloud {

namespace {

// The interactive costs (64 MiB, a few passes): a sign-in waits a fraction
// of a second, a guesser with a stolen table waits as long per guess.
constexpr unsigned long long Passes = crypto_pwhash_OPSLIMIT_INTERACTIVE;
constexpr std::size_t Memory = crypto_pwhash_MEMLIMIT_INTERACTIVE;

}  // namespace

std::optional<std::string> PasswordHash::Of(std::string_view password) {
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(hash, password.data(), password.size(), Passes, Memory,
                              crypto_pwhash_ALG_ARGON2ID13) != 0) {
        return std::nullopt;
    }
    return std::string(hash);
}

bool PasswordHash::Matches(const std::string& hash, std::string_view password) {
    return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

}  // namespace paigow::cloud
