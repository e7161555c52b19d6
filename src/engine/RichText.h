#pragma once

#include <string>
#include <string_view>

namespace paigow::engine {

// The renderer's rich-text tags: <color=...> </color>, <sprite=N>, <s> </s>,
// <b> </b>, <mspace=...> </mspace>. Anything else in angle brackets is text.
class RichText {
public:
    // The text a player reads, with the tags taken out.
    static std::string Strip(std::string_view text);
    // Length of the tag starting at text[0] ('<'), or 0 when it is not one of ours.
    static std::size_t TagLength(std::string_view text);
};

}  // namespace paigow::engine
