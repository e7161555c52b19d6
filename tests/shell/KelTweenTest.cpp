/*
 * Checks what the tween helpers hand to the engine's tweener and, for a few tweens, what they do
 * to the node. The fixture listens to the tweener's requests and stores a copy of each, so a test
 * calls a helper and then compares the operation name and the ordered parameter keys. Where the
 * effect matters, frames are stepped and the card's position or scale is read.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/HeadlessDriver.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Tweener.h"
#include "shell/KelTween.h"

namespace paigow::shell {
namespace {

class KelTweenTest : public ::testing::Test {
protected:
    void SetUp() override {
        driver.RegisterScene(
            "Game", [](engine::Scene& scene) { scene.CreateRoot("Canvas").AddChild("Card"); });
        driver.LoadScene("Game");
        driver.GetApp().Tweens().OnRequested.Subscribe(
            [this](const engine::Tweener::Request& r) { requests.push_back(r); });
    }
    engine::Node& Card() { return driver.Get("Card"); }
    // Needs at least one request, since back() on an empty vector is undefined.
    std::vector<std::string> LastKeys() const { return requests.back().params.Keys(); }

    engine::HeadlessDriver driver;
    std::vector<engine::Tweener::Request> requests;
};

// Of the position just y is set, so x and z are left out, while delay is sent although it was not
// given.
TEST_F(KelTweenTest, OnlyGivenComponentsAreSentThenTheTimingAlways) {
    KelTweenObject args;
    args.y = 5.0f;
    args.time = 0.5f;
    args.easeType = "easeOutBack";
    KelTween::MoveTo(Card(), args);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].operation, "MoveTo");
    EXPECT_EQ(LastKeys(), (std::vector<std::string>{"y", "time", "delay", "easeType", "islocal"}));
    EXPECT_EQ(requests[0].params.GetBool("islocal"), true);

    args.x = std::numeric_limits<float>::max();  // the highest float is "not given" too
    // Zero is a real value and is sent. The y from the first call is still in args, so it appears
    // again.
    args.alpha = 0.0f;
    KelTween::FadeTo(Card(), args);
    EXPECT_EQ(LastKeys(),
              (std::vector<std::string>{"y", "alpha", "time", "delay", "easeType", "islocal"}));
}

TEST_F(KelTweenTest, CallbacksTargetsAndParamsAreSentOnlyWhenPresent) {
    KelTweenObject args;
    args.x = 1.0f;
    args.time = 0.1f;
    args.easeType = "linear";
    std::vector<int> completed;
    // The parameter arrives as std::any, and the cast throws if it holds anything but an int.
    args.oncomplete = [&](const std::any& p) { completed.push_back(std::any_cast<int>(p)); };
    args.oncompleteparams = 7;
    // A target without its callback, and start parameters without a start callback, are still
    // passed on.
    args.onupdatetarget = &driver.Get("Canvas");
    args.onstartparams = std::string("unused");
    KelTween::MoveTo(Card(), args);
    EXPECT_EQ(LastKeys(), (std::vector<std::string>{"x", "onstartparams", "onupdatetarget",
                                                    "oncomplete", "oncompleteparams", "time",
                                                    "delay", "easeType", "islocal"}));
    // Well past the 0.1 s duration, so the tween has ended and its callback ran once.
    driver.StepSeconds(0.3f);
    EXPECT_EQ(completed, (std::vector<int>{7}));
    EXPECT_FLOAT_EQ(Card().LocalPosition().x, 1.0f);
}

TEST_F(KelTweenTest, ScaleAndFadeShortcutsAndStop) {
    KelTween::ScaleIn(Card(), 0.25f, 0.0f, "easeOutBack");
    EXPECT_EQ(requests.back().operation, "ScaleTo");
    // The shortcuts send no islocal key, unlike the calls that take an argument object.
    EXPECT_EQ(LastKeys(), (std::vector<std::string>{"x", "y", "z", "time", "delay", "easeType"}));
    KelTween::FadeOut(Card(), 0.2f, 0.1f, "linear", 0.0f);
    EXPECT_EQ(requests.back().operation, "FadeTo");
    EXPECT_EQ(LastKeys(), (std::vector<std::string>{"alpha", "time", "delay", "easeType"}));
    EXPECT_EQ(requests.back().params.GetFloat("delay"), 0.1f);

    // Starting from zero makes any value strictly between 0 and 1 proof of a tween stopped midway.
    Card().SetLocalScale({0.0f, 0.0f, 0.0f});
    KelTween::ScaleIn(Card(), 1.0f, 0.0f, "linear");
    driver.Step(3);
    KelTween::Stop(Card());
    const float stoppedAt = Card().LocalScale().x;
    // Ten more frames would move the scale if the tween were still running.
    driver.Step(10);
    EXPECT_GT(stoppedAt, 0.0f);
    EXPECT_LT(stoppedAt, 1.0f);
    EXPECT_EQ(Card().LocalScale().x, stoppedAt);
    EXPECT_EQ(KelTween::EaseTypes.size(), 32u);
    // Pins a position as well as the size, so reordering the list is noticed.
    EXPECT_EQ(KelTween::EaseTypes[21], "linear");
}

}  // namespace
}  // namespace paigow::shell
