#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace paigow::cloud {

// The text forms bytes travel in: base64url without padding (tickets,
// tokens, signatures) and lower-case hex (ids, digests, key files).
class Encoding {
public:
    static std::string Base64Url(std::string_view bytes);
    static std::optional<std::string> FromBase64Url(std::string_view text);
    static std::string Hex(std::string_view bytes);
    static std::optional<std::string> FromHex(std::string_view text);
    // The bytes of text as the crypto library takes them.
    static const unsigned char* Bytes(std::string_view text);
};

}  // namespace paigow::cloud
