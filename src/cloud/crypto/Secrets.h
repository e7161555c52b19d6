#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace paigow::cloud {

// Random identifiers and credentials, and the one-way digest that is all the
// service keeps of a credential (a ticket, a device identifier).
class Secrets {
public:
    static std::string RandomHex(std::size_t bytes);
    static std::string RandomBase64Url(std::size_t bytes);
    // BLAKE2b-256 of the secret, in hex. The domain keeps a digest of one
    // kind of secret from ever matching a digest of another.
    static std::string Digest(std::string_view domain, std::string_view secret);
    // Compares without leaking, through timing, how much of a guess was right.
    static bool Equal(std::string_view known, std::string_view given);
};

}  // namespace paigow::cloud
