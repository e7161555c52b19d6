#include <gtest/gtest.h>

#include "economy/rateus/RateUsPopup.h"
#include "economy/rateus/RateUsStarHolder.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "save/GlobalsAccessor.h"
#include "table/TableScreen.h"

namespace paigow::table {
namespace {

using economy::RateUsPopup;
using test::TableScreen;

// The rate-us dialog lives on the table screen, hidden until the free bonus
// opens it, and goes with the screen.
TEST(TableRateUsTest, TheTablePublishesItsRateUsDialogAboveTheFeltAndWithdrawsIt) {
    TableScreen screen;
    screen.driver.RegisterScene("Elsewhere",
                                [](engine::Scene& scene) { scene.CreateRoot("Canvas"); });
    screen.Open();
    RateUsPopup* popup = screen.Context().Shared<RateUsPopup>().instance;
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(screen.driver.IsVisible(RateUsPopup::NodeName));

    // Opened over the table, it is the dialog the player's taps reach.
    int rewards = 0;
    popup->Show([&rewards] { ++rewards; });
    screen.driver.StepSeconds(0.5f);
    screen.driver.Tap(economy::RateUsStarHolder::StarName(5));
    screen.driver.Tap(RateUsPopup::SubmitButtonName);
    EXPECT_EQ(rewards, 1);
    EXPECT_TRUE(screen.Globals().ReviewPromptShowed());

    screen.driver.LoadScene("Elsewhere");
    screen.driver.Step();
    EXPECT_EQ(screen.Context().Shared<RateUsPopup>().instance, nullptr);
}

}  // namespace
}  // namespace paigow::table
