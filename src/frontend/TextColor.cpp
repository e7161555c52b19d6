/*
 * Turns the written value of a colour tag into a colour. Parse takes off a pair of double quotes,
 * then sends a value that starts with '#' to ParseHex and looks up anything else in the table of
 * names, without regard to case. A value it cannot read gives nullopt, so the caller decides what
 * colour to use then.
 */
#include "frontend/TextColor.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <utility>

namespace paigow::frontend {

namespace {

// Names in the table must be lower case, because Parse lowers the value before comparing.
struct NamedColor {
    std::string_view name;
    engine::Color color;
};

// The names the usual rich-text renderers know.
constexpr std::array<NamedColor, 12> kNames{{
    {"black", {0, 0, 0, 1}},
    {"blue", {0, 0, 1, 1}},
    {"green", {0, 0.5f, 0, 1}},
    {"orange", {1, 0.5f, 0, 1}},
    {"purple", {0.63f, 0.13f, 0.94f, 1}},
    {"red", {1, 0, 0, 1}},
    {"white", {1, 1, 1, 1}},
    {"yellow", {1, 1, 0, 1}},
    {"grey", {0.5f, 0.5f, 0.5f, 1}},
    {"gray", {0.5f, 0.5f, 0.5f, 1}},
    {"lightblue", {0.68f, 0.85f, 0.9f, 1}},
    {"cyan", {0, 1, 1, 1}},
}};

// Returns -1 for a character that is not a hex digit, which ParseHex takes as a reason to give up.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::optional<engine::Color> ParseHex(std::string_view digits) {
    std::array<int, 8> values{};
    for (std::size_t i = 0; i < digits.size(); ++i) {
        values[i] = HexDigit(digits[i]);
        if (values[i] < 0) return std::nullopt;
    }
    // In the short form a digit stands for itself twice, and d * 17 equals d * 16 + d: "8" becomes
    // 0x88, or 136.
    const auto channel = [&](std::size_t index, bool shortForm) {
        const int v =
            shortForm ? values[index] * 17 : values[index * 2] * 16 + values[index * 2 + 1];
        return static_cast<float>(v) / 255.0f;
    };
    // Three and six digits carry no alpha and come out opaque. With eight, the last pair is the
    // alpha: "FF000080" is red at 128 / 255.
    switch (digits.size()) {
        case 3:
            return engine::Color{channel(0, true), channel(1, true), channel(2, true), 1};
        case 6:
            return engine::Color{channel(0, false), channel(1, false), channel(2, false), 1};
        case 8:
            return engine::Color{channel(0, false), channel(1, false), channel(2, false),
                                 channel(3, false)};
        default:
            return std::nullopt;
    }
}

}  // namespace

std::optional<engine::Color> TextColor::Parse(std::string_view value) {
    // Authors write the value with or without quotes.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        value = value.substr(1, value.size() - 2);
    // A leading '#' settles the matter: bad digits give nullopt and the names are not tried.
    if (value.starts_with('#')) return ParseHex(value.substr(1));
    std::string lower(value);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const NamedColor& named : kNames) {
        if (named.name == lower) return named.color;
    }
    return std::nullopt;
}

}  // namespace paigow::frontend
