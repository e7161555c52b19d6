#include "platform/NetworkManagerMonitor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "engine/HeadlessDriver.h"
#include "engine/MainThreadQueue.h"
#include "platform/CurlHttpClient.h"
#include "platform/HttpCloudTransport.h"
#include "platform/PrivateBus.h"

namespace paigow::platform {
namespace {

using State = NetworkManagerMonitor::State;

// NetworkManager's numbers.
constexpr std::uint32_t Asleep = 10;
constexpr std::uint32_t Disconnected = 20;
constexpr std::uint32_t Connecting = 40;
constexpr std::uint32_t ConnectedSite = 60;
constexpr std::uint32_t ConnectedGlobal = 70;

// The monitor hears of changes on its own thread; a safety net of a wait.
bool Becomes(const NetworkManagerMonitor& monitor, State state) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Looks before it waits, so a state already reached returns at once. It polls every 2 ms, so
    // it suits states that last, not ones that pass between two looks.
    while (monitor.Network() != state) {
        if (std::chrono::steady_clock::now() > giveUp) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

TEST(NetworkManagerMonitorTest, ReadsNetworkManagersStates) {
    struct Case {
        std::uint32_t state;
        State expected;
    };
    // The line between offline and online lies between 40 and 50, and 0 alone maps to Unknown.
    for (const Case& c :
         {Case{0, State::Unknown}, Case{Asleep, State::Offline}, Case{Disconnected, State::Offline},
          Case{30, State::Offline}, Case{Connecting, State::Offline}, Case{50, State::Online},
          Case{ConnectedSite, State::Online}, Case{ConnectedGlobal, State::Online}}) {
        EXPECT_EQ(NetworkManagerMonitor::FromNetworkManagerState(c.state), c.expected) << c.state;
    }
}

TEST(NetworkManagerMonitorTest, FollowsNetworkManagerAsItComesChangesAndGoes) {
    test::PrivateBus bus;
    // Started before anyone owns the name, so the first Online below depends on noticing the name
    // appear.
    NetworkManagerMonitor monitor(bus.Address());
    EXPECT_EQ(monitor.Network(), State::Unknown);

    auto networkManager =
        std::make_unique<test::StandInNetworkManager>(bus.Address(), ConnectedGlobal);
    EXPECT_TRUE(Becomes(monitor, State::Online)) << "asked again when it came on the bus";
    networkManager->SetState(Disconnected);
    EXPECT_TRUE(Becomes(monitor, State::Offline));
    networkManager->SetState(ConnectedSite);
    EXPECT_TRUE(Becomes(monitor, State::Online));
    networkManager->Leave();
    EXPECT_TRUE(Becomes(monitor, State::Unknown)) << "gone from the bus: nothing known";
}

TEST(NetworkManagerMonitorTest, AsksTheStateWhenItStarts) {
    test::PrivateBus bus;
    // The constructor returns once the name is held, and no StateChanged is sent here, so the
    // monitor can learn Offline only by asking.
    test::StandInNetworkManager networkManager(bus.Address(), Asleep);
    NetworkManagerMonitor monitor(bus.Address());
    EXPECT_TRUE(Becomes(monitor, State::Offline));
}

TEST(NetworkManagerMonitorTest, WithoutABusKnowsNothingAndStopsAtOnce) {
    NetworkManagerMonitor monitor("unix:path=/nonexistent/paigow-test-bus");
    // Gives the monitor's thread time to try the missing socket. A monitor that could not stop
    // would hang the test in its destructor at the closing brace.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(monitor.Network(), State::Unknown);
}

TEST(NetworkManagerMonitorTest, AnOfflineMachineReachesNoServerElsewhere) {
    test::PrivateBus bus;
    test::StandInNetworkManager networkManager(bus.Address(), Disconnected);
    NetworkManagerMonitor monitor(bus.Address());
    ASSERT_TRUE(Becomes(monitor, State::Offline));
    engine::HeadlessDriver driver;
    auto& queue = *driver.GetContext().Find<engine::MainThreadQueue>();
    // The transports hold a pointer to the monitor and are declared after it, so they are
    // destroyed first.
    const auto transportTo = [&](const std::string& url) {
        return HttpCloudTransport(
            std::make_unique<CurlHttpClient>(queue, driver.GetContext().GetLog()), url, &monitor);
    };
    const HttpCloudTransport elsewhere = transportTo("https://cloud.example.com");
    // Nothing has to listen on this port, since no call is sent; only Reachable is asked.
    const HttpCloudTransport here = transportTo("http://127.0.0.1:9");
    EXPECT_FALSE(elsewhere.Reachable());
    EXPECT_TRUE(here.Reachable()) << "this machine needs no network";

    networkManager.SetState(ConnectedGlobal);
    ASSERT_TRUE(Becomes(monitor, State::Online));
    EXPECT_TRUE(elsewhere.Reachable()) << "until a call says otherwise";
}

}  // namespace
}  // namespace paigow::platform
