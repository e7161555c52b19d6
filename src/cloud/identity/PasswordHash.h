#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace paigow::cloud {

// A player's password as the hosted identity providers keep it: Argon2id
// through libsodium, salted, in the text form that names its own costs, so
// it is never kept, nor compared, in clear.
class PasswordHash {
public:
    // None when libsodium cannot spare the memory.
    static std::optional<std::string> Of(std::string_view password);
    static bool Matches(const std::string& hash, std::string_view password);
};

}  // namespace paigow::cloud
