/*
 * Registers a builder under a name and checks what instantiating it yields: a persistent root of
 * that name, filled in by the builder, whose behaviour wakes once the builder has finished with
 * it. The fixture's builder counts its runs and hands its label a list to write to, so a test can
 * tell how often and when things happened. An unregistered name gives null, an error in the log
 * and no new root.
 */
#include "engine/ResourceLibrary.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/HeadlessDriver.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Scene.h"

namespace paigow::engine {
namespace resource_library_test {

// Notes, when it wakes, the label its builder gave it after adding it.
class Label : public Behaviour {
public:
    std::string text;
    // Must be set before the label wakes, since Awake writes through it.
    std::vector<std::string>* woken = nullptr;

protected:
    // Reads the parent's name, so the label has to sit on a child node and not on a root.
    void Awake() override { woken->push_back(text + " awake under " + node().Parent()->Name()); }
};

class ResourceLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        driver.RegisterScene("Lobby", [](Scene& scene) { scene.CreateRoot("Canvas"); });
        driver.RegisterScene("Game", [](Scene& scene) { scene.CreateRoot("Canvas"); });
        driver.LoadScene("Lobby");
        library().Register("Notice", [this](Node& root) {
            ++builds;
            Node& panel = root.AddChild("Panel");
            auto& label = panel.AddBehaviour<Label>();
            // Set after the behaviour was added: it must not have woken yet.
            label.woken = &woken;
            label.text = "label";
            panel.AddChild("Text").SetText("Hello");
        });
    }
    ResourceLibrary& library() { return driver.GetContext().Service<ResourceLibrary>(); }

    HeadlessDriver driver;
    std::vector<std::string> woken;
    int builds = 0;
};

TEST_F(ResourceLibraryTest, APieceIsBuiltAsARootThatOutlivesTheScene) {
    EXPECT_TRUE(library().Has("Notice"));
    Node* notice = library().Instantiate("Notice");
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->Name(), "Notice");
    EXPECT_EQ(notice->Parent(), nullptr);
    EXPECT_TRUE(notice->GetScene().IsPersistent());
    EXPECT_EQ(woken, (std::vector<std::string>{"label awake under Notice"}));

    driver.LoadScene("Game");
    // The same node is found after the scene change, not a rebuilt one.
    EXPECT_EQ(driver.Find("Notice"), notice);
    EXPECT_EQ(driver.Text("Notice/Panel"), "Hello");

    // Each use makes a new piece.
    Node* second = library().Instantiate("Notice");
    EXPECT_NE(second, notice);
    EXPECT_EQ(builds, 2);
}

TEST_F(ResourceLibraryTest, AnUnknownNameIsLoggedAndMakesNothing) {
    // Counted before the failing call, so that a stray empty root would show up as a difference.
    const std::size_t roots = driver.Scenes().PersistentScene().RootCount();
    EXPECT_FALSE(library().Has("Shop"));
    EXPECT_EQ(library().Instantiate("Shop"), nullptr);
    EXPECT_TRUE(driver.LogSink().Contains(LogLevel::Error, "No resource named 'Shop'"));
    EXPECT_EQ(driver.Scenes().PersistentScene().RootCount(), roots);
}

}  // namespace resource_library_test
}  // namespace paigow::engine
