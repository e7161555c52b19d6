/*
 * Checks the scene tree through a headless driver: activity, transforms, parenting, sibling order,
 * lookup and alpha, and then the stripping of rich text tags. Each node test starts from a loaded
 * scene with a single root, adds its own nodes below it and reads back what the tree works out
 * from parent to child. The rich text test needs no scene and runs a table of strings.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/HeadlessDriver.h"
#include "engine/Node.h"
#include "engine/RichText.h"
#include "engine/Scene.h"

namespace paigow::engine {
namespace {

// Compares each component within a small tolerance, since turning and scaling in floats does not
// give exact results.
void ExpectNear(Vector3 actual, Vector3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
    EXPECT_NEAR(actual.z, expected.z, 1e-3f);
}

std::vector<std::string> ChildNames(const Node& node) {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < node.ChildCount(); ++i) names.push_back(node.Child(i).Name());
    return names;
}

// An empty scene "Table" with one root "Canvas", loaded.
class NodeTest : public ::testing::Test {
protected:
    // The scene has to be registered before it is loaded by name; the function given here is what
    // builds its root.
    void SetUp() override {
        driver.RegisterScene("Table", [](Scene& scene) { scene.CreateRoot("Canvas"); });
        driver.LoadScene("Table");
    }
    Node& Canvas() { return driver.Get("Canvas"); }

    HeadlessDriver driver;
};

TEST_F(NodeTest, ActiveInHierarchyNeedsEveryAncestorActive) {
    Node& panel = Canvas().AddChild("Panel");
    Node& button = panel.AddChild("Button");
    Canvas().SetActive(false);
    // The button's own flag was never touched; being two levels below an inactive root is enough.
    EXPECT_FALSE(button.ActiveInHierarchy());
    panel.SetActive(false);
    Canvas().SetActive(true);
    EXPECT_FALSE(button.ActiveInHierarchy());  // the panel itself is still off
    EXPECT_TRUE(button.ActiveSelf());
    panel.SetActive(true);
    EXPECT_TRUE(button.ActiveInHierarchy());

    // Moving under an inactive parent takes the node out of the hierarchy too.
    Node& off = Canvas().AddChild("Off");
    off.SetActive(false);
    button.SetParent(&off);
    EXPECT_FALSE(button.ActiveInHierarchy());
}

TEST_F(NodeTest, ReparentingKeepsThePlaceTurnAndSizeOnScreen) {
    Node& hand = Canvas().AddChild("Hand");
    hand.SetLocalPosition({100, 50, 0});
    hand.SetLocalScale({2, 2, 1});
    hand.SetLocalRotation({0, 0, 90});
    Node& card = hand.AddChild("Card");
    card.SetLocalPosition({10, 0, 0});
    // Turned 90 degrees and doubled: 10 along x lands 20 up.
    ExpectNear(card.WorldPosition(), {100, 70, 0});

    Node& deck = Canvas().AddChild("Deck");
    deck.SetLocalPosition({-300, -100, 0});
    deck.SetLocalScale({0.5f, 0.5f, 1});
    // By default SetParent keeps the place on screen and works out new local values.
    card.SetParent(&deck);
    ExpectNear(card.WorldPosition(), {100, 70, 0});
    ExpectNear(card.WorldScale(), {2, 2, 1});
    ExpectNear(card.WorldRotation(), {0, 0, 90});
    // From the deck at (-300, -100) to the card at (100, 70) is (400, 170); divided by the deck's
    // scale of 0.5 that gives (800, 340).
    ExpectNear(card.LocalPosition(), {800, 340, 0});

    // Without keeping the world position the local values stay as they were.
    card.SetParent(&hand, false);
    // Same local values under another parent mean another place: the hand's scale and turn now put
    // the card at (-580, 1650).
    ExpectNear(card.LocalPosition(), {800, 340, 0});

    // Null parent: a root of the same scene, still in place.
    card.SetParent(nullptr);
    EXPECT_EQ(card.Parent(), nullptr);
    EXPECT_EQ(&card.GetScene(), &Canvas().GetScene());
    EXPECT_EQ(driver.Find("Card"), &card);
}

TEST_F(NodeTest, SetWorldPositionUndoesTheParentsTransform) {
    Node& slot = Canvas().AddChild("Slot");
    slot.SetLocalPosition({-40, 25, 3});
    slot.SetLocalScale({0.5f, 4, 1});
    slot.SetLocalRotation({0, 0, 30});
    Node& card = slot.AddChild("Card");
    // The parent's steps are undone in reverse: subtracting its position gives (52, -32, 2),
    // turning back by 30 degrees about (29.03, -53.71, 2), and dividing by its scale a local
    // position of about (58.07, -13.43, 2). The uneven scale makes a wrong order show.
    card.SetWorldPosition({12, -7, 5});
    ExpectNear(card.WorldPosition(), {12, -7, 5});
}

TEST_F(NodeTest, ANodeCannotBeMovedUnderItselfOrItsDescendants) {
    Node& panel = Canvas().AddChild("Panel");
    Node& inner = panel.AddChild("Inner");
    EXPECT_THROW(panel.SetParent(&inner), std::invalid_argument);
    EXPECT_THROW(panel.SetParent(&panel), std::invalid_argument);
    // A refused move must leave the tree as it was; a loop of parents would make every walk up the
    // tree endless.
    EXPECT_EQ(inner.Parent(), &panel);
    EXPECT_EQ(panel.Parent(), &Canvas());
}

TEST_F(NodeTest, SiblingOrder) {
    Node& slots = Canvas().AddChild("Slots");
    for (const char* name : {"A", "B", "C", "D"}) slots.AddChild(name);
    // The front is the last place among the children and the back is index 0.
    slots.Child(0).BringToFront();
    EXPECT_EQ(ChildNames(slots), (std::vector<std::string>{"B", "C", "D", "A"}));
    // Child(3) is A by now. It is taken out and put in at index 1, and the nodes from there on
    // move up by one.
    slots.Child(3).SetSiblingIndex(1);
    EXPECT_EQ(ChildNames(slots), (std::vector<std::string>{"B", "A", "C", "D"}));
    slots.Child(1).SetSiblingIndex(99);  // clamped
    EXPECT_EQ(ChildNames(slots), (std::vector<std::string>{"B", "C", "D", "A"}));
    slots.Child(2).SendToBack();
    EXPECT_EQ(ChildNames(slots), (std::vector<std::string>{"D", "B", "C", "A"}));
    EXPECT_EQ(slots.FindChild("C")->SiblingIndex(), 2);
}

TEST_F(NodeTest, FindByPathAndName) {
    Node& deal = Canvas().AddChild("Panel").AddChild("DealButton");
    // Node::Find takes a path below the node it is called on, without that node's own name.
    EXPECT_EQ(Canvas().Find("Panel/DealButton"), &deal);
    EXPECT_EQ(driver.Find("Canvas/Panel/DealButton"), &deal);
    EXPECT_EQ(driver.Find("Panel/DealButton"), &deal);  // from any node of that name
    EXPECT_EQ(driver.Find("DealButton"), &deal);
    EXPECT_EQ(deal.Path(), "Canvas/Panel/DealButton");
    EXPECT_EQ(driver.Find("Canvas/Panel/Missing"), nullptr);
    EXPECT_EQ(driver.Find("Nothing"), nullptr);

    // Two buttons of one name: the one on screen is the one a player sees.
    Node& hiddenClose = Canvas().AddChild("Shop").AddChild("Close");
    Node& shownClose = Canvas().AddChild("Options").AddChild("Close");
    // The button itself stays active and only its parent is off, so the lookup must judge by the
    // whole hierarchy. The hidden one was also added first, so taking the first match would give
    // the wrong button.
    hiddenClose.Parent()->SetActive(false);
    EXPECT_EQ(driver.Find("Close"), &shownClose);
}

TEST_F(NodeTest, EffectiveAlphaMultipliesDownTheTree) {
    Node& popup = Canvas().AddChild("Popup");
    Node& label = popup.AddChild("Label");
    popup.SetAlpha(0.5f);
    label.SetAlpha(0.5f);
    EXPECT_FLOAT_EQ(label.EffectiveAlpha(), 0.25f);
    // Values above 1 are cut to 1, so a node cannot make up for a faded ancestor.
    label.SetAlpha(7);
    EXPECT_FLOAT_EQ(label.Alpha(), 1.0f);
}

TEST(RichTextTest, StripsTheRenderersTagsAndKeepsOtherText) {
    struct Case {
        const char* text;
        const char* plain;
    };
    // Only tags of known names go. Cutting everything between angle brackets would turn "a < b and
    // c > d" into "a  d"; an <i> tag and a tag that is never closed by > stay as text.
    const Case cases[] = {
        {"You just received\n<color=yellow>$1,000</color>", "You just received\n$1,000"},
        {"<sprite=0> 2,500", " 2,500"},
        {"<s>$4.99</s> <b>$1.99</b>", "$4.99 $1.99"},
        {"<mspace=0.6em>01:59:59</mspace>", "01:59:59"},
        {"<color=#FF0000><b>FOUL</b></color>", "FOUL"},
        {"a < b and c > d", "a < b and c > d"},
        {"<i>kept</i>", "<i>kept</i>"},
        {"<color=red unclosed", "<color=red unclosed"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(RichText::Strip(c.text), c.plain) << c.text;
}

}  // namespace
}  // namespace paigow::engine
