/*
 * Converts raw bytes to base64url or hex text and back, using libsodium's codecs. The encoders
 * make room for the terminating zero the library writes and then cut it off. The decoders take the
 * whole text or nothing, answering nullopt when the library stops before the end.
 */
#include "cloud/crypto/Encoding.h"

#include <sodium.h>

namespace paigow::cloud {

const unsigned char* Encoding::Bytes(std::string_view text) {
    return reinterpret_cast<const unsigned char*>(text.data());
}

std::string Encoding::Base64Url(std::string_view bytes) {
    constexpr int variant = sodium_base64_VARIANT_URLSAFE_NO_PADDING;
    std::string text(sodium_base64_encoded_len(bytes.size(), variant), '\0');
    sodium_bin2base64(text.data(), text.size(), Bytes(bytes), bytes.size(), variant);
    text.resize(text.size() - 1);  // the terminating zero the encoder writes
    return text;
}

std::optional<std::string> Encoding::FromBase64Url(std::string_view text) {
    // Four characters carry three bytes, so 43 characters get 43 * 3 / 4 + 1 = 33 bytes of room
    // for the 32 they hold. The excess is cut once length is known.
    std::string bytes(text.size() * 3 / 4 + 1, '\0');
    std::size_t length = 0;
    const char* end = nullptr;
    // Given an end pointer, the library can stop at a foreign character and still report success,
    // hence the comparison with the end of the text.
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(), text.data(),
                          text.size(), nullptr, &length, &end,
                          sodium_base64_VARIANT_URLSAFE_NO_PADDING) != 0 ||
        end != text.data() + text.size()) {
        return std::nullopt;
    }
    bytes.resize(length);
    return bytes;
}

std::string Encoding::Hex(std::string_view bytes) {
    std::string text(bytes.size() * 2 + 1, '\0');
    sodium_bin2hex(text.data(), text.size(), Bytes(bytes), bytes.size());
    text.resize(bytes.size() * 2);
    return text;
}

// Digits of either case are accepted, separators are not. Empty text decodes to an empty string
// rather than nullopt, so a caller that needs a certain size must check it.
std::optional<std::string> Encoding::FromHex(std::string_view text) {
    if (text.size() % 2 != 0) return std::nullopt;
    std::string bytes(text.size() / 2, '\0');
    std::size_t length = 0;
    const char* end = nullptr;
    if (sodium_hex2bin(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(), text.data(),
                       text.size(), nullptr, &length, &end) != 0 ||
        end != text.data() + text.size() || length != bytes.size()) {
        return std::nullopt;
    }
    return bytes;
}

}  // namespace paigow::cloud
