/*
 * Checks UTF-8 text and counts its characters. Valid decodes each sequence in full and judges the
 * resulting code point, while Length only counts the bytes that start a character, so its result
 * is meaningful only for text that Valid accepts.
 */
#include "cloud/core/Utf8.h"

namespace paigow::cloud {

namespace {

bool IsContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// The length of the sequence a lead byte starts, with the lowest code
// point that length may carry (shorter encodings are refused).
bool Sequence(unsigned char lead, std::size_t& length, char32_t& lowest, char32_t& value) {
    // The leading one bits of the first byte give the length. A stray continuation byte, or a byte
    // of 0xF8 and above, matches no case.
    if (lead < 0x80) {
        length = 1, lowest = 0, value = lead;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2, lowest = 0x80, value = lead & 0x1Fu;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, lowest = 0x800, value = lead & 0x0Fu;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, lowest = 0x10000, value = lead & 0x07u;
    } else {
        return false;
    }
    return true;
}

}  // namespace

bool Utf8::Valid(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        std::size_t length = 0;
        char32_t lowest = 0;
        char32_t value = 0;
        // Refuses a sequence cut off by the end of the text before the inner loop could read past
        // it.
        if (!Sequence(static_cast<unsigned char>(text[at]), length, lowest, value) ||
            at + length > text.size()) {
            return false;
        }
        for (std::size_t next = 1; next < length; ++next) {
            const auto byte = static_cast<unsigned char>(text[at + next]);
            if (!IsContinuation(byte)) return false;
            // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
            value = (value << 6) | (byte & 0x3Fu);
        }
        // C0 80 decodes to 0, below the 0x80 a two-byte sequence must reach, and is refused.
        // Surrogates and values above the last code point fail here too.
        if (value < lowest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
            return false;
        }
        at += length;
    }
    return true;
}

std::size_t Utf8::Length(std::string_view text) {
    std::size_t characters = 0;
    for (const char byte : text) {
        if (!IsContinuation(static_cast<unsigned char>(byte))) ++characters;
    }
    return characters;
}

}  // namespace paigow::cloud
