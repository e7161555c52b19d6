/*
 * Runs tables of cases through the colour parser and the splitter that turns tagged text into
 * lines of styled runs. Expected runs are built by hand with Plain and then changed field by
 * field, and a layout case compares all its lines at once. The layout tests pass white as the base
 * colour, so text outside a colour tag must come back white.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "frontend/RichTextLayout.h"
#include "frontend/TextColor.h"

namespace paigow::frontend {
namespace {

constexpr engine::Color kWhite{1, 1, 1, 1};
constexpr engine::Color kYellow{1, 1, 0, 1};

TEST(TextColorTest, ReadsTheValuesTheGameWrites) {
    struct Case {
        const char* value;
        std::optional<engine::Color> expected;
    };
    // Hex pairs are divided by 255: in "#FC3B1B", FC is 252, 3B is 59 and 1B is 27. Eight digits
    // carry alpha last, so 80 becomes 128 / 255, while the shorter forms get alpha 1. Names match
    // in either case and may be wrapped in quotes.
    const std::vector<Case> cases{
        {"#FC3B1B", engine::Color{252 / 255.0f, 59 / 255.0f, 27 / 255.0f, 1}},
        {"#1cfd37", engine::Color{28 / 255.0f, 253 / 255.0f, 55 / 255.0f, 1}},
        {"#F00", engine::Color{1, 0, 0, 1}},
        {"#00000080", engine::Color{0, 0, 0, 128 / 255.0f}},
        {"yellow", kYellow},
        {"Yellow", kYellow},
        {"\"yellow\"", kYellow},
        {"#12345", std::nullopt},
        {"#GGGGGG", std::nullopt},
        {"chartreuse-ish", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const auto parsed = TextColor::Parse(c.value);
        // A mismatch has to end the test here, since the lines below read both optionals. Once
        // presence agrees, checking parsed alone also covers c.expected.
        ASSERT_EQ(parsed.has_value(), c.expected.has_value());
        if (!parsed) continue;
        // One byte step is about 0.0039, so this tolerance absorbs float rounding but still
        // catches a channel that is off by one.
        EXPECT_NEAR(parsed->r, c.expected->r, 1e-4);
        EXPECT_NEAR(parsed->g, c.expected->g, 1e-4);
        EXPECT_NEAR(parsed->b, c.expected->b, 1e-4);
        EXPECT_NEAR(parsed->a, c.expected->a, 1e-4);
    }
}

TextRun Plain(std::string text, engine::Color color = kWhite) {
    TextRun run;
    run.text = std::move(text);
    run.color = color;
    return run;
}

TEST(RichTextLayoutTest, SplitsTheGameTextsIntoStyledRuns) {
    TextRun bold = Plain("100,000");
    bold.bold = true;
    TextRun struck = Plain("5,000");
    struck.strike = true;
    // An icon is a run of its own with empty text, beside the text runs and not inside them.
    TextRun icon = Plain("");
    icon.chipIcon = true;
    TextRun tinted = Plain("", kYellow);
    tinted.chipIcon = true;
    tinted.iconTinted = true;
    TextRun digits = Plain("01");
    // The number stays as written in the tag; the em flag beside it tells that it is relative to
    // the font size.
    digits.monospace = 0.7f;
    digits.monospaceInEm = true;

    struct Case {
        const char* text;
        std::vector<TextLine> expected;
    };
    // The outer braces are lines and the inner ones runs, so "\n" starts a new line and empty text
    // still gives one line without runs. Neighbouring text of the same style must come back as one
    // run: "a</color></b>b" is a single "ab".
    const std::vector<Case> cases{
        {"Get your FREE <color=yellow>2,000</color><sprite=0>",
         {{Plain("Get your FREE "), Plain("2,000", kYellow), icon}}},
        {"COLLECT\n5,000<sprite=0>", {{Plain("COLLECT")}, {Plain("5,000"), icon}}},
        {"Get <b>100,000</b> FREE", {{Plain("Get "), bold, Plain(" FREE")}}},
        {"<s>5,000</s><sprite=0>", {{struck, icon}}},
        {"<color=yellow>$5<sprite=0 tint></color>", {{Plain("$5", kYellow), tinted}}},
        {"Next: <mspace=0.7em>01</mspace>h", {{Plain("Next: "), digits, Plain("h")}}},
        // Nested colours go back to the outer one, an unknown colour keeps the current.
        {"<color=yellow>a<color=#FF0000>b</color>c</color>d",
         {{Plain("a", kYellow), Plain("b", {1, 0, 0, 1}), Plain("c", kYellow), Plain("d")}}},
        {"<color=nonsense>a</color>b", {{Plain("ab")}}},
        // A closing tag too many changes nothing; what is not a tag is text.
        {"a</color></b>b", {{Plain("ab")}}},
        {"5 <3 <i>x</i>", {{Plain("5 <3 <i>x</i>")}}},
        {"", {{}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(RichTextLayout::Parse(c.text, kWhite), c.expected);
    }
}

TEST(RichTextLayoutTest, MonospaceInCanvasUnitsAndBadValues) {
    const auto units = RichTextLayout::Parse("<mspace=30>12</mspace>", kWhite);
    // Must hold before the run is indexed below.
    ASSERT_EQ(units.front().size(), 1u);
    EXPECT_FLOAT_EQ(units.front()[0].monospace, 30);
    EXPECT_FALSE(units.front()[0].monospaceInEm);
    // A width that is no number leaves the font's own spacing.
    const auto bad = RichTextLayout::Parse("<mspace=wide>12</mspace>", kWhite);
    EXPECT_FLOAT_EQ(bad.front()[0].monospace, 0);
}

}  // namespace
}  // namespace paigow::frontend
