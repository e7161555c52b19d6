#include "shell/accounts/DeleteAccountPopup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "cloud/CloudService.h"
#include "engine/Context.h"
#include "engine/KeyValueStore.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/ScratchDirectory.h"
#include "save/KelNetwork.h"
#include "save/PlayFabClientAPI.h"
#include "save/PlayFabUserData.h"
#include "save/PlayerPrefKeys.h"
#include "save/SyncTestDevice.h"
#include "shell/options/OptionsPopup.h"

namespace paigow::shell {
namespace delete_account_popup_test {

using Cues = std::vector<std::string>;
using P = DeleteAccountPopup;

constexpr const char* FunctionPath = "/CloudScript/ExecuteFunction";

// The lobby as far as the deletion needs it: the options, opened from a
// button, and the internet watch.
void BuildLobby(engine::Scene& scene) {
    scene.CreateRoot("KelNetwork").AddBehaviour<save::KelNetwork>();
    engine::Node& canvas = scene.CreateRoot("Canvas");
    canvas.SetSize(1950, 900);
    engine::Node& popups = scene.CreateRoot("PopupCanvas");
    popups.SetSize(1950, 900);
    OptionsPopup& options = OptionsPopup::Build(popups);
    engine::Node& open = canvas.AddChild("OptionsButton");
    open.SetLocalPosition({-850, 380, 0});
    open.SetSize(120, 120);
    open.SetInteractable(true);
    open.OnClick().Subscribe([&options] { options.Show(); });
}

// A player logged in on this device, with a second device on the same
// account, both on the service in this process.
class DeleteAccountPopupTest : public ::testing::Test {
protected:
    DeleteAccountPopupTest() {
        std::string error;
        service = cloud::CloudService::Open("sqlite:" + (scratch / "cloud.db").string(),
                                            cloud::CloudSettings{}, error);
        if (!service) throw std::runtime_error(error);
        device = std::make_unique<save::test::SyncTestDevice>(*service, "deleting-desk");
        second = std::make_unique<save::test::SyncTestDevice>(*service, "second-desk");
        driver().RegisterScene("Lobby", BuildLobby);
        driver().LoadScene("Lobby");
        device->LogIn();
        playerId = device->Api().LoggedInPlayFabId();
        context().Service<save::PlayFabUserData>().SetCurrentPlayfabID(playerId);
        bool linked = false;
        device->Api().LinkAndroidDeviceID(
            "second-desk", "Test Device", [&](const save::EmptyResult&) { linked = true; },
            nullptr);
        EXPECT_TRUE(device->StepUntil([&] { return linked; }));
        second->LogIn();
        EXPECT_EQ(second->Api().LoggedInPlayFabId(), playerId);
    }
    ~DeleteAccountPopupTest() override {
        second.reset();
        device.reset();
    }

    engine::HeadlessDriver& driver() { return device->driver; }
    engine::Context& context() { return device->Context(); }
    bool IsOpen() { return context().Shared<DeleteAccountPopup>().IsOpen; }
    void OpenDialog() {
        driver().Tap("OptionsButton");
        ASSERT_TRUE(driver().IsVisible(OptionsPopup::DeleteAccountButtonName));
        driver().Tap(OptionsPopup::DeleteAccountButtonName);
        ASSERT_TRUE(driver().IsVisible(P::NodeName));
        driver().Audio().Clear();
    }
    // Yes on the first question, and the wait for the confirmation.
    void ConfirmOnce() {
        driver().Tap(P::YesButtonName);
        driver().StepSeconds(P::ConfirmationDelay + 0.05f);
    }
    int Sent(const std::string& path) {
        const auto& paths = device->transport.sentPaths;
        return static_cast<int>(std::count(paths.begin(), paths.end(), path));
    }

    testsupport::ScratchDirectory scratch;
    std::unique_ptr<cloud::CloudService> service;
    std::unique_ptr<save::test::SyncTestDevice> device;
    std::unique_ptr<save::test::SyncTestDevice> second;
    std::string playerId;
};

TEST_F(DeleteAccountPopupTest, AsksTwiceAndNoStartsOverAtTheFirstQuestion) {
    OpenDialog();
    EXPECT_TRUE(IsOpen());
    EXPECT_EQ(driver().Text(P::TextName), P::FirstQuestion);
    EXPECT_TRUE(driver().IsVisible(P::YesButtonName));
    EXPECT_TRUE(driver().IsVisible(P::NoButtonName));
    EXPECT_FALSE(driver().IsVisible(P::LoaderName));

    driver().Tap(P::YesButtonName);
    EXPECT_EQ(driver().PlayedCues(), Cues{"SND_BUTTON1"});
    // The question clears and nothing can be pressed until the second one shows.
    EXPECT_EQ(driver().Text(P::TextName), "");
    EXPECT_FALSE(driver().IsVisible(P::YesButtonName));
    EXPECT_FALSE(driver().IsVisible(P::NoButtonName));
    driver().StepSeconds(P::ConfirmationDelay + 0.05f);
    EXPECT_EQ(driver().Text(P::TextName),
              "Are you sure you want to delete your account?\nIt will be gone permanently.");
    EXPECT_TRUE(driver().IsVisible(P::YesButtonName));

    // No, and the back key, close it and start over.
    struct Way {
        const char* name;
        void (*close)(engine::HeadlessDriver&);
    };
    const Way ways[] = {
        {"No", [](engine::HeadlessDriver& d) { d.Tap(P::NoButtonName); }},
        {"Back", [](engine::HeadlessDriver& d) { d.PressBack(); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        driver().Audio().Clear();
        way.close(driver());
        EXPECT_EQ(driver().PlayedCues(), Cues{"SND_BUTTON1"});
        EXPECT_FALSE(driver().IsVisible(P::NodeName));
        EXPECT_FALSE(IsOpen());
        driver().Tap(OptionsPopup::DeleteAccountButtonName);
        EXPECT_EQ(driver().Text(P::TextName), P::FirstQuestion);
        ConfirmOnce();
    }
    EXPECT_EQ(Sent(FunctionPath), 0);
    EXPECT_FALSE(context().Service<save::PlayFabUserData>().AccountDeleted());
}

TEST_F(DeleteAccountPopupTest, DeletingHidesTheButtonsAndEndsTheAccountOnEveryDevice) {
    OpenDialog();
    ConfirmOnce();
    device->transport.holdCalls = true;
    driver().Tap(P::YesButtonName);
    // While the server works: nothing to press, the busy indicator turns, and
    // the back key does not leave the chain half done.
    EXPECT_FALSE(driver().IsVisible(P::YesButtonName));
    EXPECT_FALSE(driver().IsVisible(P::NoButtonName));
    EXPECT_TRUE(driver().IsVisible(P::LoaderName));
    EXPECT_THROW(driver().Tap(P::YesButtonName), std::runtime_error);
    driver().PressBack();
    EXPECT_TRUE(driver().IsVisible(P::NodeName));
    EXPECT_EQ(device->transport.HeldCount(), 1U);

    device->transport.holdCalls = false;
    device->transport.ReleaseNewestFirst();
    ASSERT_TRUE(device->StepUntil([&] { return !IsOpen(); }));
    EXPECT_FALSE(driver().IsVisible(P::NodeName));
    EXPECT_FALSE(driver().IsVisible(P::LoaderName));
    EXPECT_EQ(Sent(FunctionPath), 1);

    // The options tell it, and offer the deletion no more.
    EXPECT_EQ(driver().Text(OptionsPopup::PlayerIdTextName), "Account deleted");
    EXPECT_FALSE(driver().IsVisible(OptionsPopup::DeleteAccountButtonName));
    EXPECT_EQ(driver().Store().GetInt(save::PlayerPrefKeys::ACCOUNT_DELETED), 1);
    // The internet watch reports the game offline at its next look, and
    // looks no more.
    driver().StepSeconds(save::KelNetwork::CheckIntervalSeconds + 0.1f);
    EXPECT_FALSE(context().Service<save::KelNetwork::Shared>().InternetReachable);

    // From now on this device sends nothing, even when the options close
    // (which would upload the settings).
    const std::size_t sentBefore = device->transport.sentPaths.size();
    driver().Tap(OptionsPopup::CloseButtonName);
    driver().StepSeconds(3);
    EXPECT_EQ(device->transport.sentPaths.size(), sentBefore);

    // The other device's session has ended, and its identifier no longer
    // leads to the account.
    bool refused = false;
    second->Api().GetAccountInfo(nullptr, [&](const save::PlayFabError&) { refused = true; });
    ASSERT_TRUE(second->StepUntil([&] { return refused; }));
    second->Api().ForgetAllCredentials();
    second->LogIn();
    EXPECT_NE(second->Api().LoggedInPlayFabId(), playerId);
}

}  // namespace delete_account_popup_test
}  // namespace paigow::shell
