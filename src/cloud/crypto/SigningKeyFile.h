#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "cloud/crypto/Ed25519.h"

namespace paigow::cloud {

// An Ed25519 signing key kept in a file of its own (its seed in hex, 0600),
// made on first use: the test store's receipt key, an identity provider's
// token key.
class SigningKeyFile {
public:
    struct Opened {
        Ed25519::KeyPair keys;
        // The file was made just now.
        bool made = false;
        // Someone other than its owner may read it (worth a warning).
        bool openToOthers = false;
    };

    // Two processes starting at once on an absent file both end up with the
    // key written first. Nullopt, with the reason, when the file cannot be
    // made or read or holds no key; what names the key in that reason.
    static std::optional<Opened> OpenOrCreate(const std::filesystem::path& file,
                                              std::string_view what, std::string& error);
};

}  // namespace paigow::cloud
