/*
 * Checks the names, avatar, country and first login that PlayFabUserData derives from login
 * results. The name rules are run as small tables of input and expected text, with letters outside
 * ASCII among them, because cutting by bytes would break those.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/DateTime.h"
#include "engine/HeadlessDriver.h"
#include "save/PlayFabUserData.h"

namespace paigow::save {
namespace {

TEST(PlayFabUserDataTest, FacebookNameIsTheFirstNameAndTheLastNamesInitial) {
    struct Case {
        const char* first;
        const char* last;
        const char* shown;
    };
    // Without a last name no space may trail the first. "Ö" takes two bytes in UTF-8, so the
    // initial has to be a whole character.
    for (const Case& c :
         {Case{"Ann", "Lee", "Ann L"}, Case{"Ann", "", "Ann"}, Case{"Zoë", "Örn", "Zoë Ö"}}) {
        EXPECT_EQ(PlayFabUserData::FacebookDisplayName(c.first, c.last), c.shown) << c.first;
    }
}

TEST(PlayFabUserDataTest, DisplayNameReadsCutToFifteenCharactersNeverInsideOne) {
    engine::HeadlessDriver driver;
    auto& userData = driver.GetContext().Service<PlayFabUserData>();
    struct Case {
        std::string stored;
        std::string read;
    };
    // "Player #" is 8 characters, which leaves room for 7 digits. In the last case a cut at 15
    // bytes would split the eighth Ä, as seven of them fill 14.
    for (const Case& c : {Case{"Player #0123456789abcdef", "Player #0123456"},
                          Case{"Ann L", "Ann L"}, Case{"ÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄ", "ÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄ"}}) {
        userData.StoreDisplayName(c.stored);
        EXPECT_EQ(userData.DisplayName(), c.read);
    }
}

TEST(PlayFabUserDataTest, AccountBeganWhenItsProfileSaysAndWhereItsFirstLocationIs) {
    engine::HeadlessDriver driver;
    auto& userData = driver.GetContext().Service<PlayFabUserData>();
    const engine::DateTime created = engine::DateTime::FromParts(2025, 3, 4, 5, 6, 7);

    LoginResult withProfile;
    withProfile.PlayFabId = "0123456789ABCDEF";
    withProfile.AccountInfo = UserAccountInfo{};
    withProfile.AccountInfo->DisplayName = "Ann L";
    withProfile.AccountInfo->AvatarUrl = "https://example.org/ann.png";
    withProfile.Profile = PlayerProfile{};
    withProfile.Profile->Created = created;
    // Two locations, so that taking any but the first would show.
    withProfile.Profile->Locations = {{"DE", std::nullopt}, {"FR", std::nullopt}};
    bool finished = false;
    userData.SetPlayfabData(withProfile, [&] { finished = true; });
    // No frame is stepped in between: the callback has to run before SetPlayfabData returns.
    EXPECT_TRUE(finished);
    EXPECT_EQ(userData.firstLogin, created);
    EXPECT_EQ(userData.countryCode, "DE");
    EXPECT_EQ(userData.DisplayName(), "Ann L");
    EXPECT_EQ(userData.AvatarId(), "https://example.org/ann.png");

    LoginResult withoutProfile = withProfile;
    withoutProfile.Profile.reset();
    // The same object is filled again, so the empty country below shows that the earlier "DE" is
    // cleared, not kept.
    userData.SetPlayfabData(withoutProfile);
    ASSERT_TRUE(userData.firstLogin.has_value());
    EXPECT_NE(userData.firstLogin, created) << "the trusted now instead";
    EXPECT_EQ(userData.countryCode, "");
}

}  // namespace
}  // namespace paigow::save
