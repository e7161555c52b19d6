/*
 * Checks two values a player profile derives from its base data: the name shown, limited to
 * fifteen characters, and the time since the first login.
 */
#include <gtest/gtest.h>

#include "save/PlayerProfileData.h"

namespace paigow::save {
namespace {

TEST(PlayerProfileDataTest, NamesAreCutToWholeCharacters) {
    struct Case {
        const char* displayName;
        const char* shown;
    };
    // An é takes two bytes in UTF-8, so a limit counted in bytes would cut the last row in the
    // middle of its eighth letter.
    const Case cases[] = {
        {"", ""},
        {"Short", "Short"},
        {"ExactlyFifteen!", "ExactlyFifteen!"},
        {"SixteenLetters!!", "SixteenLetters!"},
        // Fifteen accented letters and then more: cut after the fifteenth, not
        // in the middle of one.
        {"ééééééééééééééééé", "ééééééééééééééé"},
    };
    for (const auto& c : cases) {
        PlayerProfileData profile;
        profile.baseData.displayName = c.displayName;
        EXPECT_EQ(profile.playerName(), c.shown) << c.displayName;
    }
}

TEST(PlayerProfileDataTest, AgeIsKnownOnlyOnceTheFirstLoginIs) {
    const auto now = engine::DateTime::FromParts(2024, 1, 2, 12, 0, 0);
    PlayerProfileData profile;
    // A new profile has no first login, so its age is nullopt and not a span counted from some
    // zero date.
    EXPECT_EQ(profile.timeSinceCreation(now), std::nullopt);
    profile.baseData.firstLogin = engine::DateTime::FromParts(2024, 1, 1, 12, 0, 0);
    EXPECT_EQ(profile.timeSinceCreation(now), engine::TimeSpan::FromDays(1));
}

}  // namespace
}  // namespace paigow::save
