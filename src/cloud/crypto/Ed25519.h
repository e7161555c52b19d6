#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace paigow::cloud {

// Ed25519 signatures over text, with keys and signatures as raw bytes.
class Ed25519 {
public:
    static constexpr std::size_t SeedBytes = 32;
    static constexpr std::size_t PublicKeyBytes = 32;

    struct KeyPair {
        std::string publicKey;  // 32 bytes
        std::string secretKey;  // 64 bytes
    };

    // The key pair grown from a 32-byte seed; none for a seed of another size.
    static std::optional<KeyPair> FromSeed(std::string_view seed);
    static std::string Sign(std::string_view message, const KeyPair& keys);
    static bool Verify(std::string_view message, std::string_view signature,
                       std::string_view publicKey);
};

}  // namespace paigow::cloud
