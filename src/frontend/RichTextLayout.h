#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/Color.h"

namespace paigow::frontend {

// A piece of a text line drawn in one style: plain characters, or the chip icon.
struct TextRun {
    std::string text;
    engine::Color color;
    bool bold = false;
    bool strike = false;
    // Fixed advance of every character; 0 for the font's own spacing.
    float monospace = 0;
    // The advance is in ems (of the font size) rather than canvas units.
    bool monospaceInEm = false;
    bool chipIcon = false;
    // The icon takes the run's colour instead of its own.
    bool iconTinted = false;

    friend bool operator==(const TextRun&, const TextRun&) = default;
};

using TextLine = std::vector<TextRun>;

// Splits a rich text into lines ('\n') of styled runs, following the tags the
// game writes: <color=...> </color> (nested), <b> </b>, <s> </s>,
// <mspace=...> </mspace> and <sprite=N> for the chip icon. Anything in angle
// brackets that is not one of them is shown as typed.
class RichTextLayout {
public:
    static std::vector<TextLine> Parse(std::string_view text, engine::Color defaultColor);
};

}  // namespace paigow::frontend
