/*
 * Turns urlencoded text into a map of decoded names and values, and writes single values back in
 * that encoding. Parse cuts the text at each '&', splits a pair at its first '=' and runs both
 * halves through Decode; one bad or repeated field rejects the whole text. Lookups then read the
 * map, where Get answers alike for an absent and an empty field and Has tells them apart.
 */
#include "cloud/identity/FormFields.h"

namespace paigow::cloud {

namespace {

int HexValue(char digit) {
    if (digit >= '0' && digit <= '9') return digit - '0';
    if (digit >= 'a' && digit <= 'f') return digit - 'a' + 10;
    if (digit >= 'A' && digit <= 'F') return digit - 'A' + 10;
    return -1;
}

std::optional<std::string> Decode(std::string_view text) {
    std::string decoded;
    decoded.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            decoded += ' ';
        } else if (text[i] != '%') {
            decoded += text[i];
        } else {
            // Both digits must lie inside the text: "%4" has size 2, so 0 + 2 >= 2 refuses it,
            // while "%41" passes and gives 4 * 16 + 1 = 65, 'A'.
            if (i + 2 >= text.size()) return std::nullopt;
            const int high = HexValue(text[i + 1]);
            const int low = HexValue(text[i + 2]);
            if (high < 0 || low < 0) return std::nullopt;
            decoded += static_cast<char>(high * 16 + low);
            i += 2;
        }
    }
    return decoded;
}

}  // namespace

std::optional<FormFields> FormFields::Parse(std::string_view text) {
    FormFields form;
    while (!text.empty()) {
        const std::size_t end = text.find('&');
        const std::string_view pair = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (pair.empty()) continue;
        // The split comes before decoding, so an encoded "%26" or "%3D" stays part of its name or
        // value.
        const std::size_t equals = pair.find('=');
        const std::optional<std::string> name = Decode(pair.substr(0, equals));
        const std::optional<std::string> value =
            Decode(equals == std::string_view::npos ? std::string_view() : pair.substr(equals + 1));
        // Names are compared decoded: in "a=1&%61=2" the second name is also "a", so emplace
        // inserts nothing and the form is refused.
        if (!name || !value || !form.fields.emplace(*name, *value).second) return std::nullopt;
    }
    return form;
}

std::string_view FormFields::QueryOf(std::string_view target) {
    const std::size_t question = target.find('?');
    return question == std::string_view::npos ? std::string_view() : target.substr(question + 1);
}

std::string FormFields::Encode(std::string_view value) {
    constexpr char Digits[] = "0123456789ABCDEF";
    std::string encoded;
    for (const char c : value) {
        // Unsigned, so that a byte above 127 cannot give a negative index: 0xE9 splits into 14 and
        // 9, "%E9".
        const auto byte = static_cast<unsigned char>(c);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
            c == '-' || c == '.' || c == '_' || c == '~') {
            encoded += c;
        } else {
            encoded += '%';
            encoded += Digits[byte >> 4];
            encoded += Digits[byte & 0xF];
        }
    }
    return encoded;
}

std::string FormFields::Get(std::string_view name) const {
    const auto found = fields.find(name);
    return found == fields.end() ? std::string() : found->second;
}

bool FormFields::Has(std::string_view name) const {
    return fields.find(name) != fields.end();
}

}  // namespace paigow::cloud
