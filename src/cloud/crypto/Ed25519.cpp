/*
 * Wraps libsodium's Ed25519 functions behind strings of raw bytes. The library takes bare pointers
 * and assumes fixed sizes, so outputs are sized by its constants before each call. FromSeed makes
 * the KeyPair that Sign needs, while Verify works from the public half alone.
 */
#include "cloud/crypto/Ed25519.h"

#include <sodium.h>

#include "cloud/crypto/Encoding.h"

namespace paigow::cloud {

namespace {

const unsigned char* Bytes(std::string_view text) {
    return Encoding::Bytes(text);
}

unsigned char* Bytes(std::string& text) {
    return reinterpret_cast<unsigned char*>(text.data());
}

}  // namespace

std::optional<Ed25519::KeyPair> Ed25519::FromSeed(std::string_view seed) {
    if (seed.size() != crypto_sign_SEEDBYTES) return std::nullopt;
    KeyPair keys{std::string(crypto_sign_PUBLICKEYBYTES, '\0'),
                 std::string(crypto_sign_SECRETKEYBYTES, '\0')};
    // The same seed gives the same pair each time, so keeping the seed is enough to keep the key.
    crypto_sign_seed_keypair(Bytes(keys.publicKey), Bytes(keys.secretKey), Bytes(seed));
    return keys;
}

std::string Ed25519::Sign(std::string_view message, const KeyPair& keys) {
    std::string signature(crypto_sign_BYTES, '\0');
    // The library reads the full 64 bytes of secretKey without being told a length, so keys must
    // be a pair as FromSeed makes it.
    crypto_sign_detached(Bytes(signature), nullptr, Bytes(message), message.size(),
                         Bytes(keys.secretKey));
    return signature;
}

bool Ed25519::Verify(std::string_view message, std::string_view signature,
                     std::string_view publicKey) {
    // The sizes must be tested first, as the library reads a fixed number of bytes from both
    // pointers.
    return signature.size() == crypto_sign_BYTES &&
           publicKey.size() == crypto_sign_PUBLICKEYBYTES &&
           crypto_sign_verify_detached(Bytes(signature), Bytes(message), message.size(),
                                       Bytes(publicKey)) == 0;
}

}  // namespace paigow::cloud
