/*
 * Checks the form of a link before Open hands it to OpenChecked, and escapes text for use inside
 * one. A link that fails the check is refused with false; it is not repaired or escaped on the
 * way.
 */
#include "engine/UrlOpener.h"

namespace paigow::engine {

namespace {

bool IsUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

// The URL alphabet: unreserved characters, the reserved delimiters and "%"
// of an escape. No space, quote, backslash, angle bracket or control byte.
bool IsUrlCharacter(unsigned char c) {
    static constexpr std::string_view Reserved = ":/?#[]@!$&'()*+,;=%";
    return IsUnreserved(c) || Reserved.find(static_cast<char>(c)) != std::string_view::npos;
}

bool IsHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

}  // namespace

bool UrlOpener::Open(std::string_view url) {
    if (!IsSafeToOpen(url)) return false;
    return OpenChecked(std::string(url));
}

bool UrlOpener::IsSafeToOpen(std::string_view url) {
    std::string_view rest;
    if (url.starts_with("mailto:")) {
        rest = url.substr(7);
    } else if (url.starts_with("https://")) {
        rest = url.substr(8);
    } else {
        return false;
    }
    if (rest.empty()) return false;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        const auto c = static_cast<unsigned char>(rest[i]);
        if (!IsUrlCharacter(c)) return false;
        // The length test comes first to keep both reads in range: "a%2" stops at 1 + 2 >= 3,
        // while "%20" passes.
        if (c == '%' && (i + 2 >= rest.size() || !IsHex(rest[i + 1]) || !IsHex(rest[i + 2])))
            return false;
    }
    return true;
}

// Works byte by byte, so a UTF-8 "é" becomes "%C3%A9". A "%" becomes "%25", so text must be
// escaped only once.
std::string UrlOpener::Escape(std::string_view text) {
    static constexpr char Digits[] = "0123456789ABCDEF";
    std::string escaped;
    escaped.reserve(text.size());
    for (const char ch : text) {
        // Where char is signed, a byte above 0x7F would otherwise give a negative index into
        // Digits.
        const auto c = static_cast<unsigned char>(ch);
        if (IsUnreserved(c)) {
            escaped += ch;
        } else {
            escaped += '%';
            escaped += Digits[c >> 4];
            escaped += Digits[c & 0x0F];
        }
    }
    return escaped;
}

}  // namespace paigow::engine
