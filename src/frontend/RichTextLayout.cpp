/*
 * Turns marked-up text into lines of styled runs in one pass from left to right. Parse asks
 * TagLength at a '<' whether a tag starts there: a tag goes whole to Builder::Tag, which changes
 * the current Style or adds an icon, and other text goes character by character to
 * Builder::Character, which extends the last run of the last line. The Style carries over line
 * breaks, so a tag stays in force until it is closed. Finish moves the lines out, so a Builder
 * serves one text only.
 */
#include "frontend/RichTextLayout.h"

#include <cstdlib>
#include <string>

#include "engine/RichText.h"
#include "frontend/TextColor.h"

namespace paigow::frontend {

namespace {

struct Style {
    // A stack with the colour in force at the back; the default at the bottom is never popped, so
    // back() is valid.
    std::vector<engine::Color> colors;
    // Depths rather than flags: in <b>a<b>b</b>c</b> the count goes 1, 2, 1, 0, so c is still
    // bold.
    int bold = 0;
    int strike = 0;
    float monospace = 0;
    bool monospaceInEm = false;
};

class Builder {
public:
    explicit Builder(engine::Color defaultColor) { style.colors.push_back(defaultColor); }

    void Character(char c) {
        if (c == '\n') {
            lines.emplace_back();
            return;
        }
        if (c == '\r') return;
        TextLine& line = lines.back();
        TextRun styled = StyledRun();
        // Styles are compared here, not when a tag arrives, so tags that cancel out, as in
        // a<b></b>b, leave a single run. Text after an icon needs a run of its own even in the
        // same style.
        if (line.empty() || line.back().chipIcon || !SameStyle(line.back(), styled)) {
            line.push_back(std::move(styled));
        }
        line.back().text.push_back(c);
    }

    void Tag(std::string_view tag) {
        if (tag == "</color>") {
            if (style.colors.size() > 1) style.colors.pop_back();
        } else if (tag == "<b>") {
            ++style.bold;
        } else if (tag == "</b>") {
            if (style.bold > 0) --style.bold;
        } else if (tag == "<s>") {
            ++style.strike;
        } else if (tag == "</s>") {
            if (style.strike > 0) --style.strike;
        } else if (tag == "</mspace>") {
            style.monospace = 0;
            style.monospaceInEm = false;
        } else if (tag.starts_with("<color=")) {
            const auto parsed = TextColor::Parse(Value(tag, "<color="));
            // An unknown colour keeps the current one, so its </color> still pairs up.
            style.colors.push_back(parsed.value_or(style.colors.back()));
        } else if (tag.starts_with("<mspace=")) {
            Monospace(Value(tag, "<mspace="));
        } else if (tag.starts_with("<sprite=")) {
            TextRun icon = StyledRun();
            icon.chipIcon = true;
            icon.iconTinted = Value(tag, "<sprite=").find("tint") != std::string_view::npos;
            lines.back().push_back(std::move(icon));
        }
    }

    std::vector<TextLine> Finish() { return std::move(lines); }

private:
    static std::string_view Value(std::string_view tag, std::string_view opening) {
        // Cuts the opening and the final '>', so <mspace=0.6em> gives 0.6em. The tag must start
        // with the opening.
        return tag.substr(opening.size(), tag.size() - opening.size() - 1);
    }

    static bool SameStyle(const TextRun& a, const TextRun& b) {
        return a.color == b.color && a.bold == b.bold && a.strike == b.strike &&
               a.monospace == b.monospace && a.monospaceInEm == b.monospaceInEm;
    }

    void Monospace(std::string_view value) {
        std::string number(value);
        style.monospaceInEm = number.ends_with("em");
        if (style.monospaceInEm) number.resize(number.size() - 2);
        char* end = nullptr;
        const float parsed = std::strtof(number.c_str(), &end);
        // Text that is no number, zero or a negative number gives 0, the font's own spacing.
        style.monospace = (end != number.c_str() && parsed > 0) ? parsed : 0;
    }

    TextRun StyledRun() const {
        TextRun run;
        run.color = style.colors.back();
        run.bold = style.bold > 0;
        run.strike = style.strike > 0;
        run.monospace = style.monospace;
        run.monospaceInEm = style.monospaceInEm;
        return run;
    }

    Style style;
    // Starts with one empty line so lines.back() is valid from the start: an empty text gives one
    // empty line.
    std::vector<TextLine> lines{TextLine{}};
};

}  // namespace

std::vector<TextLine> RichTextLayout::Parse(std::string_view text, engine::Color defaultColor) {
    Builder builder(defaultColor);
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '<') {
            const std::size_t length = engine::RichText::TagLength(text.substr(i));
            if (length > 0) {
                builder.Tag(text.substr(i, length));
                i += length;
                continue;
            }
        }
        builder.Character(text[i]);
        ++i;
    }
    return builder.Finish();
}

}  // namespace paigow::frontend
