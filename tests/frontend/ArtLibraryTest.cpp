#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>

#include "engine/HeadlessDriver.h"
#include "frontend/ArtLibrary.h"
#include "frontend/FontSet.h"
#include "frontend/Picture.h"

namespace paigow::frontend {
namespace {

// The felt is a picture of the whole window, painted on the worker for the
// window's size; a window of a new size shows the last felt stretched until
// its own is painted.
TEST(ArtLibraryTest, TheFeltIsPaintedForEachWindowSizeInTheBackground) {
    engine::HeadlessDriver driver;
    FontSet fonts(driver.GetContext().GetLog());
    ArtLibrary art(fonts, driver.GetContext().GetLog());

    EXPECT_EQ(art.Felt("felt_green", 400, 300), nullptr) << "nothing painted yet";
    art.WaitUntilPainted();
    const Picture* first = art.Felt("felt_green", 400, 300);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->surface->w, 400);
    EXPECT_EQ(first->surface->h, 300);
    const std::uint64_t firstId = first->id;

    const Picture* meanwhile = art.Felt("felt_green", 600, 300);
    ASSERT_NE(meanwhile, nullptr);
    EXPECT_EQ(meanwhile->id, firstId);
    art.WaitUntilPainted();
    const Picture* wide = art.Felt("felt_green", 600, 300);
    ASSERT_NE(wide, nullptr);
    EXPECT_NE(wide->id, firstId);
    EXPECT_EQ(wide->surface->w, 600);
    // Past the canvas's ends the window is felt too, not black.
    const testsupport::Picture felt(SDL_DuplicateSurface(wide->surface));
    for (const int x : {2, 300, 597}) {
        SCOPED_TRACE(x);
        EXPECT_TRUE(testsupport::Picture::Felt(felt.At(x, 150)));
        EXPECT_EQ(felt.At(x, 150).a, 1.0f);
    }

    // Another table's felt does not stand in for this one; other names have none.
    EXPECT_EQ(art.Felt("felt_blue", 600, 300), nullptr);
    EXPECT_EQ(art.Felt("panel", 600, 300), nullptr);
}

}  // namespace
}  // namespace paigow::frontend
