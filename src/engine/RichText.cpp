#include "engine/RichText.h"

#include <array>

namespace paigow::engine {

namespace {
// Tags that stand alone.
constexpr std::array<std::string_view, 6> kPlainTags = {"</color>", "<s>",  "</s>",
                                                        "<b>",      "</b>", "</mspace>"};
// Tags that carry a value up to the closing bracket.
constexpr std::array<std::string_view, 3> kValueTags = {"<color=", "<sprite=", "<mspace="};
}  // namespace

std::size_t RichText::TagLength(std::string_view text) {
    for (std::string_view tag : kPlainTags) {
        if (text.starts_with(tag)) return tag.size();
    }
    for (std::string_view tag : kValueTags) {
        if (!text.starts_with(tag)) continue;
        const std::size_t close = text.find('>', tag.size());
        // An unclosed tag is shown as typed rather than swallowing the rest.
        if (close == std::string_view::npos || text.find('<', 1) < close) return 0;
        return close + 1;
    }
    return 0;
}

std::string RichText::Strip(std::string_view text) {
    std::string plain;
    plain.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '<') {
            const std::size_t length = TagLength(text.substr(i));
            if (length > 0) {
                i += length;
                continue;
            }
        }
        plain.push_back(text[i]);
        ++i;
    }
    return plain;
}

}  // namespace paigow::engine
