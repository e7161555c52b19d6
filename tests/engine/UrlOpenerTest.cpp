/*
 * Pins which addresses may go to the system's opener and how free text is made fit to stand inside
 * one. One table feeds whole addresses to the check and another feeds raw text to the escaping.
 * The last test joins the two: escaped text is built into a mail address and sent through a
 * recording opener, which shows what got through.
 */
#include "engine/UrlOpener.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/RecordingUrlOpener.h"

namespace paigow::engine {
namespace url_opener_test {

struct LinkCase {
    const char* url;
    bool safe;
};

// What may reach the system's opener: mail and secure pages, already escaped.
constexpr LinkCase Links[] = {
    {"https://example.com", true},
    {"https://example.com/privacy-policy?lang=en#top", true},
    {"https://example.com/a%20b", true},
    {"mailto:support@example.com?subject=Pai%20Gow%20Feedback&body=Hi%0A", true},
    {"mailto:", false},
    {"https://", false},
    {"http://example.com", false},
    {"HTTPS://example.com", false},
    {"file:///etc/passwd", false},
    {"javascript:alert(1)", false},
    {" https://example.com", false},
    {"https://example.com/a b", false},
    {"https://example.com/\"onmouseover", false},
    {"https://example.com/<script>", false},
    {"https://example.com\\evil", false},
    {"https://example.com/`id`", false},
    {"mailto:a@example.com?body=line\nnext", false},
    {"mailto:a@example.com?body=\x7f", false},
    {"https://example.com/caf\xc3\xa9", false},
    {"https://example.com/%zz", false},
    {"https://example.com/%4", false},
    {"https://example.com/%", false},
};

TEST(UrlOpenerTest, OnlyEscapedMailAndSecurePagesAreSafeToOpen) {
    for (const LinkCase& c : Links) {
        EXPECT_EQ(UrlOpener::IsSafeToOpen(c.url), c.safe) << c.url;
    }
}

TEST(UrlOpenerTest, EscapingLeavesOnlyTheUnreservedCharacters) {
    // Escaping works on bytes, so the two bytes of an accented letter become two escapes, %C3%A9.
    // The percent sign is escaped as well ("100%" gives "100%25"), so text must pass through only
    // once.
    const struct {
        std::string text;
        std::string escaped;
    } cases[] = {
        {"Pai Gow", "Pai%20Gow"},
        {"a&b=c", "a%26b%3Dc"},
        {"say \"hi\"", "say%20%22hi%22"},
        {"1+1", "1%2B1"},
        {"line\nnext\r", "line%0Anext%0D"},
        {"caf\xc3\xa9", "caf%C3%A9"},
        {"100%", "100%25"},
        {"A-z_0.9~", "A-z_0.9~"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(UrlOpener::Escape(c.text), c.escaped) << c.text;
}

TEST(UrlOpenerTest, AnEscapedFeedbackMailIsOpenedUnchangedAndARawOneIsRefused) {
    const std::string body =
        "\n\n----------------------\nDevice Info:\nModel \"X\" | Linux 6.1 | A&B+C\n"
        "----------------------";
    // Only the values are escaped. The ?, = and & of the address itself stay bare because they
    // separate its fields; a bare & from the body would start a new one.
    const std::string mail =
        "mailto:support@example.com?subject=" + UrlOpener::Escape("Pai Gow Poker Feedback") +
        "&body=" + UrlOpener::Escape(body);
    RecordingUrlOpener opener;
    EXPECT_TRUE(opener.Open(mail));
    EXPECT_FALSE(opener.Open("mailto:support@example.com?body=" + body));
    EXPECT_FALSE(opener.Open("https://example.com/\" && rm -rf ~"));
    // Compares the whole record, so a refused address that was still recorded would fail here.
    EXPECT_EQ(opener.Opened(), (std::vector<std::string>{mail}));
}

}  // namespace url_opener_test
}  // namespace paigow::engine
