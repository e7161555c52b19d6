/*
 * Runs the network watch in a headless game whose platform can be switched on and off, and records
 * each change it announces. The watch is a behaviour placed in the start scene; it asks the
 * CloudTransport in the context whether the internet is reachable and tells subscribers when the
 * answer differs from the last. The tests drive it by stepping frames, so a switch is noticed at a
 * later check and not at the moment it is made.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/App.h"
#include "engine/HeadlessDriver.h"
#include "engine/KeyValueStore.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "save/CloudTransport.h"
#include "save/IKelNetwork.h"
#include "save/KelNetwork.h"
#include "save/PlayerPrefKeys.h"

namespace paigow::save {
namespace {

// The platform's side: reachable or not, as the test says.
class SwitchedTransport final : public CloudTransport {
public:
    // Calls fail on the spot, since these tests need the transport just for its reachability.
    void Send(Call, Done done) override { done({false, 0, "", "not in this test"}); }
    bool Reachable() const override { return reachable; }
    bool reachable = true;
};

struct KelNetworkFixture : ::testing::Test {
    engine::HeadlessDriver driver;
    engine::Context& context = driver.GetContext();
    // A borrowed pointer: the context owns the transport, so this must not be used once
    // CloudTransport has been removed.
    SwitchedTransport* platform = nullptr;
    std::vector<bool> changes;

    KelNetworkFixture() {
        auto transport = std::make_unique<SwitchedTransport>();
        platform = transport.get();
        context.Provide<CloudTransport>(std::move(transport));
        driver.RegisterScene("Start", [](engine::Scene& scene) {
            scene.CreateRoot("KelNetwork").AddBehaviour<KelNetwork>();
        });
        driver.RegisterScene("Lobby", [](engine::Scene& scene) { scene.CreateRoot("Canvas"); });
        // Subscribed before a scene is loaded, otherwise the first check at start would go
        // unheard.
        context.Shared<KelNetwork>().OnInternetStateChanged.Subscribe(
            [this](bool reachable) { changes.push_back(reachable); });
    }

    bool Reachable() const { return context.Shared<KelNetwork>().InternetReachable; }
};

TEST_F(KelNetworkFixture, TellsALossAndARegainOnceEachWithinASecond) {
    driver.LoadScene("Start");
    EXPECT_EQ(changes, std::vector<bool>{true});  // the first check runs at start
    ASSERT_NE(context.Find<IKelNetwork>(), nullptr);
    EXPECT_TRUE(context.Find<IKelNetwork>()->InternetReachable());
    driver.LoadScene("Lobby");  // survives the change of scene
    ASSERT_NE(driver.Find("KelNetwork"), nullptr);

    for (const bool reachable : {false, true}) {
        changes.clear();
        driver.StepSeconds(0.4f);  // the change falls between two checks
        platform->reachable = reachable;
        // One second is enough to reach the next check wherever the change fell between two of
        // them.
        driver.StepSeconds(1.0f);
        EXPECT_EQ(changes, std::vector<bool>{reachable});
        driver.StepSeconds(3.0f);
        EXPECT_EQ(changes, std::vector<bool>{reachable}) << "told once";
        EXPECT_EQ(Reachable(), reachable);
        EXPECT_EQ(context.Find<IKelNetwork>()->InternetReachable(), reachable);
    }
    EXPECT_TRUE(driver.LogContains("INTERNET REACHABILITY CHANGED = False"));
    EXPECT_TRUE(driver.LogContains("INTERNET REACHABILITY CHANGED = True"));
}

TEST_F(KelNetworkFixture, ChecksOnlyWhileTheGameHasFocus) {
    driver.LoadScene("Start");
    changes.clear();
    driver.GetApp().QueueFocus(false);
    // Focus changes are queued, so a frame has to run before the watch learns of this one.
    driver.Step();
    platform->reachable = false;
    driver.StepSeconds(5);
    EXPECT_TRUE(changes.empty());
    driver.GetApp().QueueFocus(true);
    driver.Step();  // checked at once on the regain
    EXPECT_EQ(changes, std::vector<bool>{false});
}

TEST_F(KelNetworkFixture, WithoutAPlatformTheDeviceIsOffline) {
    context.Remove<CloudTransport>();
    driver.LoadScene("Start");
    driver.StepSeconds(2);
    // Being offline from the start is not told as a change, whereas the first check of a reachable
    // device is told as true.
    EXPECT_TRUE(changes.empty());
    EXPECT_FALSE(context.Find<IKelNetwork>()->InternetReachable());
}

TEST_F(KelNetworkFixture, ADeletedAccountIsOfflineForGood) {
    driver.LoadScene("Start");
    changes.clear();
    // The platform stays reachable for the whole test, so the false below comes from this stored
    // flag alone.
    driver.Store().SetInt(PlayerPrefKeys::ACCOUNT_DELETED, 1);
    driver.StepSeconds(1);
    EXPECT_EQ(changes, std::vector<bool>{false});
    EXPECT_FALSE(Reachable());

    driver.GetApp().QueueFocus(false);
    driver.Step();
    // A regain of focus checks at once, which makes it the likeliest moment for the watch to come
    // back online by mistake.
    driver.GetApp().QueueFocus(true);
    driver.StepSeconds(3);
    EXPECT_EQ(changes, std::vector<bool>{false});
    EXPECT_FALSE(Reachable());
}

}  // namespace
}  // namespace paigow::save
