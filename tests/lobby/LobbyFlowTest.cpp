#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "cloud/CloudService.h"
#include "cloud/CloudSettings.h"
#include "engine/HeadlessDriver.h"
#include "engine/MainThreadQueue.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/ScratchDirectory.h"
#include "lobby/LobbySceneBuilder.h"
#include "platform/InProcessCloudTransport.h"
#include "rules/WinLoseData.h"
#include "save/ChipsSpentType.h"
#include "save/CloudTransport.h"
#include "save/GlobalsAccessor.h"
#include "save/InterruptedRound.h"
#include "save/LoginHandler.h"
#include "save/PlayFabDataSync.h"
#include "save/PlayFabLogin.h"
#include "shell/GameSpeed.h"
#include "shell/scenes/LoaderSceneBuilder.h"
#include "shell/scenes/LoadingScreenService.h"
#include "shell/scenes/SceneNames.h"
#include "shell/scenes/StartsceneBuilder.h"
#include "table/GameSceneBuilder.h"
#include "table/round/BetHandler.h"

namespace paigow::lobby {
namespace lobby_flow_test {

using shell::SceneNames;

engine::HeadlessDriver::Options OnStore(std::shared_ptr<engine::MemoryKeyValueStore> store) {
    engine::HeadlessDriver::Options options;
    options.store = std::move(store);
    return options;
}

// One start of the game on a device: the real start scene, lobby, loading
// screen and table, with the cloud service in this process.
class Device {
public:
    Device(cloud::CloudService& cloud, std::shared_ptr<engine::MemoryKeyValueStore> store,
           const std::string& deviceId)
        : driver(OnStore(std::move(store))),
          transport(driver.GetContext().Service<engine::MainThreadQueue>(), cloud) {
        engine::Context& context = driver.GetContext();
        context.ProvideReference<save::CloudTransport>(transport);
        save::PlayFabDataSync::ProvideTo(context);
        if (!deviceId.empty()) driver.Credentials().Set(save::PlayFabLogin::DeviceIdKey, deviceId);
        loader = &shell::LoadingScreenService::ProvideTo(context);
        shell::StartsceneBuilder::Register(driver.Scenes());
        LobbySceneBuilder::Register(driver.Scenes());
        shell::LoaderSceneBuilder::Register(driver.Scenes());
        table::GameSceneBuilder::Register(driver.Scenes());
        shell::GameSpeed(context).SetCurrentSpeedType(shell::GameSpeed::SpeedType::SuperFast);
    }
    // The app must not reach the transport once it is gone.
    ~Device() { driver.GetContext().Remove<save::CloudTransport>(); }

    save::GlobalsAccessor& Globals() {
        return driver.GetContext().Service<save::GlobalsAccessor>();
    }
    std::string ActiveScene() { return driver.Scenes().ActiveSceneName(); }
    std::string DeviceId() {
        return driver.Credentials().Get(save::PlayFabLogin::DeviceIdKey).value_or("");
    }

    // The service answers on a thread of its own.
    bool StepUntil(const std::function<bool()>& condition) {
        return driver.StepUntilAnswered(condition, 20);
    }

    // Starts the game and waits for the lobby; the game time from the login's
    // end to the lobby.
    std::optional<double> StartToLobby() {
        driver.LoadScene(SceneNames::Startscene);
        save::LoginHandler* login = driver.GetContext().Shared<save::LoginHandler>().instance;
        if (login == nullptr) return std::nullopt;
        std::optional<double> completed;
        login->LoginComplete.Subscribe([&] {
            if (!completed) completed = driver.GetApp().GetClock().Time();
        });
        if (!StepUntil([&] { return ActiveScene() == SceneNames::Lobby; }) || !completed)
            return std::nullopt;
        return driver.GetApp().GetClock().Time() - *completed;
    }

    bool SettleUploads() {
        auto& sync = driver.GetContext().Service<save::PlayFabDataSync>();
        return StepUntil([&] { return !sync.IsUploading(); });
    }

    engine::HeadlessDriver driver;
    platform::InProcessCloudTransport transport;
    shell::LoadingScreenService* loader = nullptr;
};

class LobbyFlowTest : public ::testing::Test {
protected:
    LobbyFlowTest() {
        std::string error;
        cloud = cloud::CloudService::Open("sqlite:" + (scratch / "cloud.db").string(),
                                          cloud::CloudSettings{}, error);
        if (!cloud) throw std::runtime_error(error);
    }

    // A device already in the lobby after its first start.
    std::unique_ptr<Device> InLobby() {
        auto device = std::make_unique<Device>(*cloud, nullptr, "");
        if (!device->StartToLobby()) throw std::runtime_error("the lobby never opened");
        return device;
    }

    testsupport::ScratchDirectory scratch;
    std::unique_ptr<cloud::CloudService> cloud;
};

// The first start logs in, counts the session, and opens the lobby a second
// after the login with exactly the starting balance. Started again on the
// same device, or installed afresh on the same account, nothing more is
// granted.
TEST_F(LobbyFlowTest, TheFirstStartGrantsTheStartingBalanceOncePerAccount) {
    auto store = std::make_shared<engine::MemoryKeyValueStore>();
    std::string deviceId;
    {
        Device first(*cloud, store, "");
        EXPECT_FALSE(first.Globals().FirstStartDate().has_value());
        const std::optional<double> afterLogin = first.StartToLobby();
        ASSERT_TRUE(afterLogin.has_value()) << "the lobby never opened";
        EXPECT_GE(*afterLogin, 1.0);
        EXPECT_LE(*afterLogin, 1.1);
        EXPECT_EQ(first.Globals().PlayedSessions(), 1);
        EXPECT_TRUE(first.Globals().FirstStartDate().has_value());
        EXPECT_EQ(first.Globals().Money(), save::PlayFabDataSync::DefaultStartingBalance);
        EXPECT_TRUE(first.Globals().HasReceivedStartingBalance());
        EXPECT_NE(first.driver.Text(LobbySceneBuilder::BalanceText).find("$400,000"),
                  std::string::npos);
        EXPECT_FALSE(first.driver.IsVisible("StartTitle"));
        EXPECT_FALSE(first.driver.LogContains("Internet not reachable"));
        // Played a little; the lobby shows the balance as it changes.
        first.Globals().RemoveMoneyWithEvent(1000, save::ChipsSpentType::None);
        EXPECT_NE(first.driver.Text(LobbySceneBuilder::BalanceText).find("$399,000"),
                  std::string::npos);
        ASSERT_TRUE(first.SettleUploads());
        deviceId = first.DeviceId();
    }
    {
        Device again(*cloud, store, deviceId);
        ASSERT_TRUE(again.StartToLobby().has_value());
        EXPECT_EQ(again.Globals().PlayedSessions(), 2);
        EXPECT_EQ(again.Globals().Money(), save::PlayFabDataSync::DefaultStartingBalance - 1000);
    }
    {
        Device reinstalled(*cloud, nullptr, deviceId);
        ASSERT_TRUE(reinstalled.StartToLobby().has_value());
        EXPECT_EQ(reinstalled.Globals().Money(),
                  save::PlayFabDataSync::DefaultStartingBalance - 1000);
    }
}

// The face-up table is stored as the table to open before the loading
// screen comes, so the table built under the cover is the face-up one.
TEST_F(LobbyFlowTest, TheFaceUpButtonStoresTheTableBeforeTheLoadingScreenOpens) {
    auto device = InLobby();
    std::optional<rules::PaiGowPlayMode> tableWhenCovered;
    device->driver.Scenes().OnSceneLoaded.Subscribe([&](engine::Scene& scene) {
        if (scene.Name() == SceneNames::LoaderScene)
            tableWhenCovered = device->Globals().SelectedTable();
    });
    device->driver.Tap(LobbySceneBuilder::FaceUpTableButton);
    EXPECT_EQ(device->Globals().SelectedTable(), rules::PaiGowPlayMode::FaceUp);
    EXPECT_FALSE(device->driver.Scenes().IsLoaded(SceneNames::LoaderScene));
    ASSERT_TRUE(device->StepUntil([&] { return device->loader->IsIdle(); }));
    EXPECT_EQ(tableWhenCovered, rules::PaiGowPlayMode::FaceUp);
    EXPECT_EQ(device->ActiveScene(), SceneNames::Game);
}

// A switch asked for while a dealt round waits for its payout (the return
// to the foreground asks for one) happens once the round is credited, and
// the lobby opens on the whole balance: the stake and what it won.
TEST_F(LobbyFlowTest, ASwitchAskedForMidRoundHappensAfterTheCredit) {
    auto device = InLobby();
    engine::HeadlessDriver& driver = device->driver;
    driver.Tap(LobbySceneBuilder::RegularTableButton);
    ASSERT_TRUE(device->StepUntil([&] { return driver.IsVisible("DealButton"); }));
    driver.StepSeconds(0.5f);
    const double beforeDeal = device->Globals().Money();
    std::optional<rules::WinLoseData> result;
    driver.GetContext().Shared<table::BetHandler>().OnWinLose.Subscribe(
        [&](const rules::WinLoseData& settled) { result = settled; });
    driver.Tap("Chip_1000");
    driver.Tap("DealButton");
    auto& round = driver.GetContext().Service<save::InterruptedRound>();
    ASSERT_TRUE(device->StepUntil([&] { return round.IsWaitingForCredit(); }));

    device->loader->GoTo(shell::ILoadingScreenLoader::LoadTarget::Lobby);
    ASSERT_TRUE(device->StepUntil([&] { return driver.IsVisible("HouseWayButton"); }));
    driver.StepSeconds(0.3f);
    EXPECT_EQ(device->ActiveScene(), SceneNames::Game);
    EXPECT_FALSE(driver.Scenes().IsLoaded(SceneNames::LoaderScene)) << "left before the credit";
    driver.Tap("HouseWayButton");
    driver.StepSeconds(0.3f);
    driver.Tap("SplitButton");

    ASSERT_TRUE(device->StepUntil(
        [&] { return device->ActiveScene() == SceneNames::Lobby && device->loader->IsIdle(); }));
    ASSERT_TRUE(result.has_value());
    EXPECT_FALSE(round.IsWaitingForCredit());
    EXPECT_EQ(device->Globals().Money(), beforeDeal - result->totalWager + result->total);
}

}  // namespace lobby_flow_test
}  // namespace paigow::lobby
