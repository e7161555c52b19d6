/*
 * Turns text into printable ASCII by copying bytes 0x20 to 0x7e and writing any other byte as four
 * characters.
 */
#include "tools/PrintableText.h"

#include <array>

namespace paigow::tools {

std::string PrintableText::Escape(std::string_view text) {
    static constexpr std::array<char, 16> Hex{'0', '1', '2', '3', '4', '5', '6', '7',
                                              '8', '9', 'a', 'b', 'c', 'd', 'e', 'f'};
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        // Where char is signed, a byte above 0x7f would be negative and index Hex out of range
        // without this cast.
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7f) {
            out += c;
            continue;
        }
        out += "\\x";
        // The high four bits come first: byte 0x1b gives digits 1 and b.
        out += Hex[byte >> 4];
        out += Hex[byte & 0x0f];
    }
    return out;
}

}  // namespace paigow::tools
