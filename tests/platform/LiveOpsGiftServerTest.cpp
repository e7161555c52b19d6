/*
 * Gifts granted through the server's operator command are followed from a server process, over
 * HTTP, to the lobby dialog and the player's money. The fixture logs a player in and registers the
 * lobby scene; a test then grants a gift, loads the scene, settles the requests and claims what is
 * shown. The transport in between can refuse the removal of a gift, while stopping the server cuts
 * off everything. The checks compare the dialog, the credits noted in gifts and the consumption
 * events the server lists.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "economy/freebonus/GotCoinsPopup.h"
#include "economy/freebonus/GotCoinsPopupService.h"
#include "economy/liveops/CoinGiftPopup.h"
#include "economy/liveops/GrabEventHandler.h"
#include "economy/liveops/SpecialOfferLobbyButton.h"
#include "economy/liveops/SpecialOfferPopup.h"
#include "engine/AppLifecycleEvents.h"
#include "engine/HeadlessDriver.h"
#include "engine/MainThreadQueue.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "platform/CloudServerProcess.h"
#include "platform/CurlHttpClient.h"
#include "platform/HttpCloudTransport.h"
#include "save/ChipsEarnedType.h"
#include "save/GlobalsAccessor.h"
#include "save/PlayFabClientAPI.h"
#include "save/PlayFabTestCloud.h"
#include "shell/StandardPopup.h"

namespace paigow::platform {
namespace live_ops_gift_server_test {

using economy::CoinGiftPopup;
using economy::GrabEventHandler;

// The game's transport to the server, through which the removals of a gift
// can be made to fail as a dropped connection, before they reach it.
class FailingRemovals final : public save::CloudTransport {
public:
    FailingRemovals(std::unique_ptr<save::CloudTransport> real, engine::App& running)
        : inner(std::move(real)), app(running) {}

    void Send(Call call, Done done) override {
        // Other user data updates share this path, so the body must name the gift's key as well.
        // Both are read here, before the call is moved on to the inner transport.
        const bool removal = call.path == "/Client/UpdateUserData" &&
                             call.body.find("GrabEvent_FreeCoins") != std::string::npos;
        // Counted whether it then fails or goes through, so a test can tell how often the game
        // tried.
        removals += removal ? 1 : 0;
        if (removal && failing) {
            // Posted rather than called from inside Send, so the caller gets the failure later, as
            // it would a network answer. The lambda keeps its own copy of done, which outlives
            // this call.
            app.Post([done] { done({false, 0, "", "the connection dropped"}); });
            return;
        }
        inner->Send(std::move(call), std::move(done));
    }
    bool Reachable() const override { return inner->Reachable(); }

    bool failing = false;
    int removals = 0;

private:
    std::unique_ptr<save::CloudTransport> inner;
    engine::App& app;
};

// A player's game on paigow-cloud serve, in its lobby with the gift and
// offer dialogs, as an operator's gift reaches it.
class LiveOpsGiftServerTest : public testing::Test {
protected:
    LiveOpsGiftServerTest() {
        engine::Context& context = driver.GetContext();
        engine::MainThreadQueue& queue = *context.Find<engine::MainThreadQueue>();
        auto http = std::make_unique<HttpCloudTransport>(
            std::make_unique<CurlHttpClient>(queue, context.GetLog()), server.Url() + "/",
            nullptr);
        auto failing = std::make_unique<FailingRemovals>(std::move(http), driver.GetApp());
        // The plain pointer is taken before the move below empties failing; the context owns the
        // object from then on.
        transport = failing.get();
        context.Provide<save::CloudTransport>(std::move(failing));
        shell::StandardPopup::ProvideTo(context);
        economy::GotCoinsPopupService::ProvideTo(context);
        // Only earnings of the live ops type are noted, so a gift credited under another type
        // would leave gifts empty and fail the tests.
        context.Service<save::GlobalsAccessor>().OnMoneyEarning.Subscribe(
            [this](double amount, save::ChipsEarnedType type) {
                if (type == save::ChipsEarnedType::FreeLiveOps) gifts.push_back(amount);
            });

        const auto login = save::test::Call<save::LoginResult>(driver, [&](auto ok, auto no) {
            Api().LoginWithAndroidDeviceID("gift-server-device", "Desk", ok, no);
        });
        // ASSERT macros return from the function and cannot be used in a constructor, so a failed
        // login throws.
        if (!login.result) throw std::runtime_error("no login: " + server.Log());
        player = login.result->PlayFabId;

        // Nothing is built until LoadScene, which lets a test grant a gift or stop the server
        // first. The dialogs come before the button and the handler, which take references to
        // them.
        driver.RegisterScene("Lobby", [](engine::Scene& scene) {
            engine::Node& canvas = scene.CreateRoot("LobbyCanvas");
            canvas.SetSize(1950, 900);
            engine::Node& popups = scene.CreateRoot("PopupCanvas");
            popups.SetSize(1950, 900);
            auto& gift = CoinGiftPopup::Build(popups);
            auto& offer = economy::SpecialOfferPopup::Build(popups);
            economy::SpecialOfferLobbyButton::Build(canvas, -800, -40, offer);
            GrabEventHandler::Build(canvas, offer, gift);
        });
    }

    save::PlayFabClientAPI& Api() { return driver.GetContext().Service<save::PlayFabClientAPI>(); }

    void Operate(const std::vector<std::string>& args) {
        // A failed ASSERT leaves this helper only; the test that called it runs on.
        const cloud::test::HttpTestProcess::Outcome run = server.Operate(args);
        ASSERT_EQ(run.status, 0) << run.out << run.err;
    }
    // Steps until the round's answers are in, whatever they were.
    void Settle() {
        auto& state = driver.GetContext().Shared<GrabEventHandler>();
        // Both grabbed flags must be set with no request in flight. Refused removals and a stopped
        // server have to end the wait too.
        driver.StepUntilAnswered([&state] {
            return state.grabbedCoinsEvent && state.grabbedOfferEvent && !state.coinsInFlight &&
                   !state.offerInFlight;
        });
        driver.Step(3);
    }
    // Loss and return of focus are settled separately, so requests started by one are answered
    // before the other begins.
    void FocusChange() {
        auto& events = driver.GetContext().Service<engine::AppLifecycleEvents>();
        events.RaiseFocus(false);
        Settle();
        events.RaiseFocus(true);
        Settle();
    }
    bool GiftShown() { return driver.IsVisible(CoinGiftPopup::NodeName); }
    // Needs the gift dialog on screen. Its claim button leads to a second popup, and the steps
    // between the taps let that one open.
    void Claim() {
        driver.Tap(CoinGiftPopup::ClaimButtonName);
        driver.Step(3);
        driver.Tap(economy::GotCoinsPopup::CollectButtonName);
        driver.Step(3);
    }
    int ConsumedOnServer() {
        const cloud::test::HttpTestProcess::Outcome events = server.Operate({"events", player});
        int count = 0;
        // The search resumes one character past each hit, so every mention in the listing counts
        // once.
        for (std::size_t at = events.out.find("gift_consumed"); at != std::string::npos;
             at = events.out.find("gift_consumed", at + 1))
            ++count;
        return count;
    }

    // Declared before the driver, so the server is up when the constructor asks for its URL and is
    // destroyed after the game.
    test::CloudServerProcess server;
    engine::HeadlessDriver driver;
    FailingRemovals* transport = nullptr;
    std::string player;
    std::vector<double> gifts;
};

TEST_F(LiveOpsGiftServerTest, AnOperatorsGiftIsShownOnceAndCreditedOnceAsALiveOpsGift) {
    Operate({"gift", player, "2500000"});
    // Read before the lobby loads, so the difference checked at the end is the claim alone.
    const double before = driver.GetContext().Service<save::GlobalsAccessor>().Money();
    driver.LoadScene("Lobby");
    Settle();

    ASSERT_TRUE(GiftShown()) << server.Log();
    EXPECT_EQ(driver.Get(CoinGiftPopup::CoinsTextName).PlainText(), "2,500,000");
    Claim();
    for (int i = 0; i < 4; ++i) FocusChange();

    EXPECT_EQ(gifts, (std::vector<double>{2'500'000}));
    EXPECT_EQ(driver.GetContext().Service<save::GlobalsAccessor>().Money(), before + 2'500'000);
    EXPECT_FALSE(GiftShown());
    EXPECT_EQ(ConsumedOnServer(), 1);
}

TEST_F(LiveOpsGiftServerTest, WithRemovalsFailingNothingIsPaidTwiceOverManyFocusChanges) {
    Operate({"gift", player, "5000"});
    transport->failing = true;
    driver.LoadScene("Lobby");
    Settle();
    for (int i = 0; i < 10; ++i) FocusChange();
    EXPECT_FALSE(GiftShown());
    EXPECT_TRUE(gifts.empty());
    // One removal for the lobby load and two for each of ten focus changes: 1 + 10 * 2 = 21.
    EXPECT_EQ(transport->removals, 21);
    EXPECT_EQ(ConsumedOnServer(), 0);

    // The gift grew on the server meanwhile; the removal that works pays it whole.
    Operate({"gift", player, "250"});
    transport->failing = false;
    FocusChange();
    ASSERT_TRUE(GiftShown());
    EXPECT_EQ(driver.Get(CoinGiftPopup::CoinsTextName).PlainText(), "5,250");
    Claim();
    for (int i = 0; i < 4; ++i) FocusChange();
    EXPECT_EQ(gifts, (std::vector<double>{5250}));
    // Two grants, 5000 and 250, were removed together as 5250, hence a single consumption.
    EXPECT_EQ(ConsumedOnServer(), 1);
}

TEST_F(LiveOpsGiftServerTest, AServerThatGoesAwayPaysNothingUntilItIsBack) {
    Operate({"gift", player, "7000"});
    server.Stop();
    driver.LoadScene("Lobby");
    Settle();
    for (int i = 0; i < 3; ++i) FocusChange();
    EXPECT_FALSE(GiftShown());
    EXPECT_TRUE(gifts.empty());

    server.Start();
    // The transport still uses the URL it was built with, so the restarted server must answer
    // there and still hold the 7000 granted before it stopped.
    FocusChange();
    ASSERT_TRUE(GiftShown()) << server.Log();
    Claim();
    FocusChange();
    EXPECT_EQ(gifts, (std::vector<double>{7000}));
    EXPECT_EQ(ConsumedOnServer(), 1);
}

}  // namespace live_ops_gift_server_test
}  // namespace paigow::platform
