/*
 * Checks the easing curves on their own, then the tweens that use them to move, fade, scale and
 * rotate a node over time. In the tween tests a call on the Tweener registers a request, and the
 * driver's steps advance it by 0.1 s a frame, so durations translate directly into step counts.
 * The fixture's card under its canvas is what the tweens act on. Requests come either as named
 * parameters or as plain arguments, and the tests read results from the node, the callbacks, the
 * log or the request event.
 */
#include <gtest/gtest.h>

#include <any>
#include <limits>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Ease.h"
#include "engine/HeadlessDriver.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Tweener.h"

namespace paigow::engine {
namespace {

TEST(EaseTest, EveryCurveLeavesZeroAndArrivesAtOne) {
    // Fatal on purpose, as the loop below indexes this table.
    ASSERT_EQ(Ease::kNames.size(), 32u);
    for (std::size_t i = 0; i < Ease::kCount; ++i) {
        // Relies on the enumerators being numbered from 0 in the order of the names; the FromName
        // check below would catch a mismatch.
        const auto type = static_cast<EaseType>(i);
        const std::string name(Ease::kNames[i]);
        EXPECT_EQ(Ease::FromName(name), type) << name;
        EXPECT_EQ(Ease::Name(type), name);
        // The ends are compared exactly, so a finished tween can land on its target without
        // rounding.
        EXPECT_EQ(Ease::Evaluate(type, 0), 0.0f) << name;
        EXPECT_EQ(Ease::Evaluate(type, 1), 1.0f) << name;
        // The curves themselves run into their ends, with no jump there.
        EXPECT_NEAR(Ease::Evaluate(type, 1e-6f), 0.0f, 0.01f) << name;
        EXPECT_NEAR(Ease::Evaluate(type, 1 - 1e-6f), 1.0f, 0.01f) << name;
    }
    // Lookup is by exact spelling: a capital first letter or a shortened name gives no value, not
    // a near match.
    EXPECT_EQ(Ease::FromName("EaseInQuad"), std::nullopt);
    EXPECT_EQ(Ease::FromName("bounce"), std::nullopt);
}

TEST(EaseTest, KnownPointsOfTheCurves) {
    struct Case {
        EaseType type;
        float t;
        float expected;
    };
    // Chosen so that the results can be worked out by hand. Half squared is 0.25 for EaseInQuad,
    // and EaseOutQuad mirrors it as 1 - 0.25 = 0.75; EaseInBounce is likewise 1 - 0.765625 =
    // 0.234375. The Back and Elastic curves leave the range 0 to 1 on their way, which is why some
    // expectations are negative or above 1.
    const Case cases[] = {
        {EaseType::Linear, 0.3f, 0.3f},
        {EaseType::EaseInQuad, 0.5f, 0.25f},
        {EaseType::EaseOutQuad, 0.5f, 0.75f},
        {EaseType::EaseInCubic, 0.5f, 0.125f},
        {EaseType::EaseOutCubic, 0.5f, 0.875f},
        {EaseType::EaseInQuart, 0.5f, 0.0625f},
        {EaseType::EaseOutQuint, 0.5f, 0.96875f},
        {EaseType::EaseInSine, 0.5f, 0.29289f},
        {EaseType::EaseOutSine, 0.5f, 0.70711f},
        {EaseType::EaseInExpo, 0.5f, 0.03125f},
        {EaseType::EaseOutExpo, 0.5f, 0.96875f},
        {EaseType::EaseInCirc, 0.5f, 0.13397f},
        {EaseType::EaseOutBounce, 0.5f, 0.765625f},
        {EaseType::EaseInBounce, 0.5f, 0.234375f},
        {EaseType::EaseInBack, 0.5f, -0.0876975f},
        {EaseType::EaseOutBack, 0.5f, 1.0876975f},
        {EaseType::EaseOutElastic, 0.1f, 1.25f},
        {EaseType::EaseInElastic, 0.9f, -0.25f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(Ease::Evaluate(c.type, c.t), c.expected, 1e-4f) << Ease::Name(c.type);
    }
    // Every in-and-out curve is half way at half time.
    for (EaseType type :
         {EaseType::EaseInOutQuad, EaseType::EaseInOutCubic, EaseType::EaseInOutQuart,
          EaseType::EaseInOutQuint, EaseType::EaseInOutSine, EaseType::EaseInOutExpo,
          EaseType::EaseInOutCirc, EaseType::EaseInOutBounce, EaseType::EaseInOutBack,
          EaseType::EaseInOutElastic}) {
        EXPECT_NEAR(Ease::Evaluate(type, 0.5f), 0.5f, 1e-5f) << Ease::Name(type);
    }
    // The spring overshoots before it settles.
    EXPECT_GT(Ease::Evaluate(EaseType::Spring, 0.5f), 1.0f);
}

// Frames of 0.1 s; a card node at the origin under a canvas.
class TweenerTest : public ::testing::Test {
protected:
    TweenerTest() : driver(HeadlessDriver::Options{0.1f, 1}) {
        driver.RegisterScene("Table",
                             [](Scene& scene) { scene.CreateRoot("Canvas").AddChild("Card"); });
        driver.LoadScene("Table");
    }
    Tweener& Tweens() { return driver.GetApp().Tweens(); }
    // Looks the card up by name at each call, so it must not be used once the card has been
    // destroyed.
    Node& Card() { return driver.Get("Card"); }

    HeadlessDriver driver;
};

TEST_F(TweenerTest, AMoveEasesOnlyTheGivenComponentsAndLandsExactly) {
    Card().SetLocalPosition({0, 7, 3});
    // Ten frames of 10 units each. Only x is given, so y and z stay free for others to change.
    Tweens().MoveTo(Card(), TweenParams{{"x", 100}, {"time", 1}, {"easeType", "linear"}});
    EXPECT_EQ(Card().LocalPosition().x, 0.0f);  // not in the frame it was asked for
    driver.Step();
    EXPECT_NEAR(Card().LocalPosition().x, 10.0f, 1e-3f);
    Card().SetLocalPosition({Card().LocalPosition().x, -50, 3});  // moved by someone else
    driver.Step(4);
    // One step and then four make half the duration, hence 50.
    EXPECT_NEAR(Card().LocalPosition().x, 50.0f, 1e-3f);
    EXPECT_EQ(Card().LocalPosition().y, -50.0f);
    driver.Step(5);
    // Compared exactly: the last frame sets the target itself and leaves no rounding from the
    // steps before it.
    EXPECT_EQ(Card().LocalPosition(), (Vector3{100, -50, 3}));
    EXPECT_FALSE(Tweens().IsTweening(Card()));
}

TEST_F(TweenerTest, DelayThenStartUpdatesAndCompletionInOrder) {
    std::vector<std::string> calls;
    std::any completedWith;
    // The delay covers three frames and the fade itself two.
    TweenParams params{{"alpha", 0}, {"time", 0.2f}, {"delay", 0.3f}, {"easeType", "linear"}};
    params.Set("onstart", [&] { calls.push_back("start"); })
        .Set("onupdate", [&] { calls.push_back("update"); })
        .Set("oncomplete", TweenCallback([&](const std::any& p) {
                 calls.push_back("complete");
                 completedWith = p;
             }))
        .Set("oncompleteparams", std::any(std::string("bonus")));
    Tweens().FadeTo(Card(), params);
    driver.Step(2);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(Card().Alpha(), 1.0f);
    driver.Step();  // 0.3 s: the delay is over
    // The frame that ends the delay already reports an update, so the two fading frames bring the
    // total to three.
    EXPECT_EQ(calls, (std::vector<std::string>{"start", "update"}));
    driver.Step(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"start", "update", "update", "update", "complete"}));
    EXPECT_EQ(Card().Alpha(), 0.0f);
    EXPECT_EQ(std::any_cast<std::string>(completedWith), "bonus");
}

TEST_F(TweenerTest, NamedCallbacksAreSentToTheirTarget) {
    struct Listener : Behaviour {
        std::vector<std::string> messages;
        void OnMessage(std::string_view method, const std::any& param) override {
            // The cast throws if the parameter is not a std::string, so the tests have to send
            // strings.
            messages.push_back(std::string(method) + ":" + std::any_cast<std::string>(param));
        }
    };
    Node& dealer = driver.Get("Canvas").AddChild("Dealer");
    auto& listener = dealer.AddBehaviour<Listener>();
    auto& own = Card().AddBehaviour<Listener>();
    // Lasts a single frame, so the start and the completion both fall in the one step below.
    TweenParams params{{"y", 10}, {"time", 0.1f}};
    // A string in place of a function names a message. With a target key it goes to that node;
    // without one, as for onstart, it goes to the tweened node.
    params.Set("oncomplete", "CardArrived")
        .Set("oncompletetarget", &dealer)
        .Set("oncompleteparams", std::string("slot 3"))
        .Set("onstart", "Lifted")
        .Set("onstartparams", std::string("up"));
    Tweens().MoveTo(Card(), params);
    driver.Step();
    EXPECT_EQ(listener.messages, (std::vector<std::string>{"CardArrived:slot 3"}));
    EXPECT_EQ(own.messages, (std::vector<std::string>{"Lifted:up"}));
}

TEST_F(TweenerTest, FromVariantsJumpAtOnceAndComeBack) {
    Card().SetLocalScale({1, 1, 1});
    // The given scale is where the tween starts; the scale held at the time of the call, 1, is
    // where it ends. z is not given and stays as it is.
    Tweens().ScaleFrom(Card(), TweenParams{{"x", 1.2f}, {"y", 1.2f}, {"time", 0.5f}});
    EXPECT_EQ(Card().LocalScale(), (Vector3{1.2f, 1.2f, 1}));
    // Set before the call, because the alpha found then is the value the fade returns to.
    Card().SetAlpha(0.8f);
    Tweens().FadeFrom(Card(), TweenParams{{"alpha", 0}, {"time", 0.5f}});
    EXPECT_EQ(Card().Alpha(), 0.0f);
    Tweens().MoveFrom(Card(), TweenParams{{"x", -300}, {"time", 0.5f}, {"islocal", true}});
    EXPECT_EQ(Card().LocalPosition().x, -300.0f);
    Tweens().RotateFrom(Card(), TweenParams{{"y", 180}, {"time", 0.5f}, {"islocal", true}});
    // All four tweens last 0.5 s, so five frames finish them together.
    driver.Step(5);
    EXPECT_EQ(Card().LocalScale(), (Vector3{1, 1, 1}));
    EXPECT_EQ(Card().Alpha(), 0.8f);
    EXPECT_EQ(Card().LocalPosition().x, 0.0f);
    EXPECT_EQ(Card().LocalRotation(), (Vector3{0, 0, 0}));
}

TEST_F(TweenerTest, ByVariantsAddToWhereTheNodeIsWhenTheyBegin) {
    Card().SetLocalPosition({10, 10, 0});
    Tweens().MoveBy(Card(), TweenParams{{"y", 25}, {"time", 0.2f}, {"delay", 0.1f}});
    // The delayed move takes its starting point when it begins, so y ends at 20 + 25 = 45 and not
    // at 35.
    Card().SetLocalPosition({20, 20, 0});  // before the delay is over
    Tweens().RotateBy(Card(), TweenParams{{"z", 90}, {"time", 0.2f}});
    // Adds rather than multiplies: a scale of 1 by 1 becomes 2.
    Tweens().ScaleBy(Card(), TweenParams{{"x", 1}, {"time", 0.2f}});
    driver.Step(3);
    EXPECT_EQ(Card().LocalPosition(), (Vector3{20, 45, 0}));
    EXPECT_EQ(Card().LocalRotation(), (Vector3{0, 0, 90}));
    EXPECT_EQ(Card().LocalScale(), (Vector3{2, 1, 1}));
}

TEST_F(TweenerTest, WorldMovesLandOnTheWorldPosition) {
    Node& canvas = driver.Get("Canvas");
    // With this offset and a doubled scale, world x 300 is local (300 - 100) / 2 = 100, and world
    // y 40 is local 20.
    canvas.SetLocalPosition({100, 0, 0});
    canvas.SetLocalScale({2, 2, 1});
    Tweens().MoveTo(Card(), {300, 40, 0}, 0.3f, EaseType::EaseInOutSine);
    driver.Step(3);
    EXPECT_EQ(Card().WorldPosition(), (Vector3{300, 40, 0}));
    EXPECT_EQ(Card().LocalPosition(), (Vector3{100, 20, 0}));
}

TEST_F(TweenerTest, StopLeavesTheNodeWhereItIsWithoutCompleting) {
    bool completed = false;
    Tweens().MoveTo(
        Card(), {100, 0, 0}, 1, EaseType::Linear, [&] { completed = true; }, true);
    Tweens().FadeTo(Card(), 0, 1);
    driver.Step(3);
    // Ends the move and the fade together, as both belong to the node.
    Tweens().Stop(Card());
    EXPECT_FALSE(Tweens().IsTweening(Card()));
    // Long enough for the move to have finished if it were still running.
    driver.Step(10);
    // Three frames at 10 units each.
    EXPECT_NEAR(Card().LocalPosition().x, 30.0f, 1e-3f);
    EXPECT_FALSE(completed);
}

TEST_F(TweenerTest, ATweenEndsWithItsDestroyedNode) {
    bool completed = false;
    const auto id =
        Tweens().MoveTo(Card(), {100, 0, 0}, 1, EaseType::Linear, [&] { completed = true; });
    Card().Destroy();
    // Twice the tween's duration, so a completion that still came would have been noticed.
    driver.Step(20);
    EXPECT_FALSE(Tweens().IsRunning(id));
    EXPECT_EQ(Tweens().RunningCount(), 0u);
    EXPECT_FALSE(completed);
}

TEST_F(TweenerTest, ATweenPausesWhileItsNodeIsInactive) {
    Tweens().MoveTo(Card(), {100, 0, 0}, 1, EaseType::Linear, {}, true);
    driver.Step(2);
    // Hides the card through its parent; its own active flag is not touched.
    driver.Get("Canvas").SetActive(false);
    driver.Step(5);
    driver.Get("Canvas").SetActive(true);
    driver.Step();
    // Two frames before the pause and one after it make 30; had the five hidden frames counted, it
    // would be 80.
    EXPECT_NEAR(Card().LocalPosition().x, 30.0f, 1e-3f);
}

TEST_F(TweenerTest, ANewerTweenOfTheSameKindTakesOver) {
    Tweens().MoveTo(Card(), {100, 0, 0}, 1, EaseType::Linear, {}, true);
    Tweens().FadeTo(Card(), 0, 1, EaseType::Linear);
    driver.Step(2);
    // Replaces the first move after 0.2 s and starts from where that one had brought the card.
    Tweens().MoveTo(Card(), {-100, 0, 0}, 1, EaseType::Linear, {}, true);
    // Outlasts both moves, so a first move still running would have shown in the final position.
    driver.Step(20);
    EXPECT_EQ(Card().LocalPosition().x, -100.0f);
    EXPECT_EQ(Card().Alpha(), 0.0f);  // the fade was not touched
}

TEST_F(TweenerTest, RequestsShowTheKeysThatWereSentAndBadValuesFallBack) {
    std::vector<std::string> keys;
    std::string operation;
    // The event hands over a reference, so what the test needs is copied out of it.
    Tweens().OnRequested.Subscribe([&](const Tweener::Request& request) {
        operation = request.operation;
        keys = request.params.Keys();
    });
    // The event lists the keys in the order they were written, x included although its value
    // counts as not given. The unknown ease name is logged, and the tween still runs.
    Tweens().ScaleTo(Card(), TweenParams{{"y", 3},
                                         {"x", std::numeric_limits<float>::lowest()},
                                         {"time", 0.1f},
                                         {"easeType", "wobbly"}});
    EXPECT_EQ(operation, "ScaleTo");
    EXPECT_EQ(keys, (std::vector<std::string>{"y", "x", "time", "easeType"}));
    EXPECT_TRUE(driver.LogContains("Unknown ease type 'wobbly'"));
    driver.Step();
    EXPECT_EQ(Card().LocalScale(), (Vector3{1, 3, 1}));  // the lowest float means "not given"
}

}  // namespace
}  // namespace paigow::engine
