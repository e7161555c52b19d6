/*
 * Obtains an Ed25519 key pair from a seed file, first writing a random seed when the file is
 * absent. A fresh seed and one read from disk go through the same decoding, so both meet the same
 * checks.
 */
#include "cloud/crypto/SigningKeyFile.h"

#include "cloud/crypto/Encoding.h"
#include "cloud/crypto/KeyFile.h"
#include "cloud/crypto/Secrets.h"

namespace paigow::cloud {

std::optional<SigningKeyFile::Opened> SigningKeyFile::OpenOrCreate(
    const std::filesystem::path& file, std::string_view what, std::string& error) {
    std::string seedHex;
    bool made = false;
    if (!std::filesystem::exists(file)) {
        const std::string fresh = Secrets::RandomHex(Ed25519::SeedBytes);
        // The newline is not part of the seed; KeyFile::Read trims it off again.
        made = KeyFile::Create(file, fresh + "\n", error);
        if (made) seedHex = fresh;
        // Another process may have made it in between: its key is the one.
        if (!made && !std::filesystem::exists(file)) return std::nullopt;
    }
    if (!made && !KeyFile::Read(file, seedHex, error)) return std::nullopt;
    const std::optional<std::string> seed = Encoding::FromHex(seedHex);
    std::optional<Ed25519::KeyPair> keys;
    // FromHex takes any even number of digits; it is FromSeed that insists on 32 bytes.
    if (seed) keys = Ed25519::FromSeed(*seed);
    if (!keys) {
        error = file.string() + " does not hold a " + std::string(what) + " (64 hex digits)";
        return std::nullopt;
    }
    // After losing the race to create the file, error still holds Create's message although the
    // read succeeded.
    error.clear();
    return Opened{std::move(*keys), made, KeyFile::OpenToOthers(file)};
}

}  // namespace paigow::cloud
