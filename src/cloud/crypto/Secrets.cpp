/*
 * Makes random credentials with libsodium's generator, and hashes secrets for keeping and
 * comparing. The two random functions differ only in their text form. Equal is built on Digest, so
 * it compares two hashes and not the secrets themselves.
 */
#include "cloud/crypto/Secrets.h"

#include <sodium.h>

#include "cloud/crypto/Encoding.h"

namespace paigow::cloud {

namespace {

std::string RandomBytes(std::size_t count) {
    std::string bytes(count, '\0');
    randombytes_buf(bytes.data(), bytes.size());
    return bytes;
}

void Absorb(crypto_generichash_state& state, std::string_view text) {
    crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(text.data()),
                              text.size());
}

}  // namespace

// The argument counts random bytes, not characters: 32 bytes become 64 digits.
std::string Secrets::RandomHex(std::size_t bytes) {
    return Encoding::Hex(RandomBytes(bytes));
}

std::string Secrets::RandomBase64Url(std::size_t bytes) {
    return Encoding::Base64Url(RandomBytes(bytes));
}

// Stored sessions are found by this digest, so changing the hash, the separator or a domain's text
// would make existing tickets unknown.
std::string Secrets::Digest(std::string_view domain, std::string_view secret) {
    crypto_generichash_state state;
    crypto_generichash_init(&state, nullptr, 0, crypto_generichash_BYTES);
    Absorb(state, domain);
    // The zero byte marks where the domain ends; without it "ab" with "c" would hash like "a" with
    // "bc". The length is given because a view made from the literal alone would be empty.
    Absorb(state, std::string_view("\0", 1));
    Absorb(state, secret);
    std::string digest(crypto_generichash_BYTES, '\0');
    crypto_generichash_final(&state, reinterpret_cast<unsigned char*>(digest.data()),
                             digest.size());
    return Encoding::Hex(digest);
}

bool Secrets::Equal(std::string_view known, std::string_view given) {
    // Digests of equal length hide the known secret's length as well.
    const std::string left = Digest("compare", known);
    const std::string right = Digest("compare", given);
    // Both digests are 64 digits long, so left.size() is right for either side whatever the
    // inputs' lengths.
    return sodium_memcmp(left.data(), right.data(), left.size()) == 0;
}

}  // namespace paigow::cloud
