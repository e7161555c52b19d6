/*
 * Runs one copy of the game against a cloud service in the same process, with a steerable
 * transport between them. The constructor opens the service on a scratch database, provides the
 * transport and registers the lobby scene. LogIn has to come before Gift, Offer and ServerValue,
 * because these address the service by the player id it stores. Requests enter through Send, which
 * picks a fate for each, and Forward carries that fate out. The server's seconds and the device
 * clock are separate values that Advance moves together.
 */
#include "economy/liveops/LiveOpsDevice.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "economy/Orvane.h"
#include "economy/freebonus/GotCoinsPopupService.h"
#include "economy/liveops/CoinGiftPopup.h"
#include "economy/liveops/GrabEventHandler.h"
#include "economy/liveops/SpecialOfferLobbyButton.h"
#include "economy/liveops/SpecialOfferPopup.h"
#include "economy/purchase/PendingPurchaseCheck.h"
#include "economy/purchase/PurchaseManager.h"
#include "economy/purchase/ShopItems.h"
#include "engine/AppLifecycleEvents.h"
#include "engine/JsonValue.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "platform/InProcessCloudTransport.h"
#include "platform/TestStorePurchaseHandler.h"
#include "save/GlobalsAccessor.h"
#include "save/KelNetwork.h"
#include "save/KelTime.h"
#include "save/PlayFabClientAPI.h"
#include "shell/StandardPopup.h"

namespace paigow::economy::liveops_test {

namespace {

constexpr const char* DeviceId = "live-ops-test-device";

// The server's seconds and the device clock are both set from this moment, so timers begin with no
// gap between the two.
engine::DateTime StartUtc() {
    return engine::DateTime::FromParts(2024, 3, 1, 12, 0, 0, 0, engine::DateTime::Kind::Utc);
}

// Looks for the key as plain text in the body of an update; reads of the user data do not match.
bool RemovesEvent(const save::CloudTransport::Call& call, const char* key) {
    return call.path == "/Client/UpdateUserData" && call.body.find(key) != std::string::npos;
}

}  // namespace

void LiveOpsTransport::Send(Call call, Done done) {
    if (call.path == "/Client/GetUserData") ++giftReads;
    Removal removal = Removal::Pass;
    // A body that names both keys counts as a gift removal and not as an offer removal.
    if (RemovesEvent(call, "GrabEvent_FreeCoins")) {
        ++giftRemovals;
        removal = giftRemoval;
    } else if (RemovesEvent(call, "GrabEvent_SpecialOffer")) {
        ++offerRemovals;
        removal = offerRemoval;
    }
    Forward(std::move(call), std::move(done), removal);
}

// Takes the fate as an argument and not from the settings, so ReleaseHeld can send a call on while
// new ones are still being held.
void LiveOpsTransport::Forward(Call call, Done done, Removal removal) {
    switch (removal) {
        case Removal::Fail:
            // The service never sees this call. Its failure is posted to the app instead of being
            // delivered from within Send.
            app.Post([done] { done({false, 0, "", "the network dropped"}); });
            return;
        case Removal::Hold:
            held.emplace_back(std::move(call), std::move(done));
            return;
        case Removal::LoseAnswer:
            // The service gets the removal, but its real answer is replaced by a failure, so the
            // two sides can disagree about the event.
            inner->Send(std::move(call),
                        [done](Answer) { done({false, 0, "", "the answer was lost"}); });
            return;
        case Removal::Pass:
            break;
    }
    inner->Send(std::move(call), [this, done](Answer answer) {
        if (giftText) {
            // The quotes are part of the marker, so 777 inside a longer string such as "1777"
            // stays. Dump writes the replacement as a quoted JSON string, which keeps the body
            // parseable.
            const std::string marker = std::string("\"") + GiftMarker + "\"";
            const std::string replaced = engine::JsonValue(*giftText).Dump();
            // The search goes on behind the inserted text; a replacement equal to the marker would
            // otherwise be found again without end.
            for (std::size_t at = answer.body.find(marker); at != std::string::npos;
                 at = answer.body.find(marker, at + replaced.size()))
                answer.body.replace(at, marker.size(), replaced);
        }
        done(std::move(answer));
    });
}

void LiveOpsTransport::ReleaseHeld() {
    std::vector<std::pair<Call, Done>> sending;
    // The swap empties the list first, so a call held during the sending lands in the new list and
    // not in the one being walked.
    sending.swap(held);
    // Goes past Send, so the removal counters, raised when the call first came, do not rise twice.
    for (auto& [call, done] : sending) Forward(std::move(call), std::move(done), Removal::Pass);
}

// Members are destroyed in reverse order of declaration: the driver, whose context owns the
// transport, goes before the service, and the scratch directory with the database goes last.
LiveOpsDevice::LiveOpsDevice(Setup setup)
    : serverUnixSeconds(static_cast<std::int64_t>(StartUtc().ToUnixSeconds())) {
    cloud::CloudSettings settings;
    settings.requestsPerMinute = 1'000'000;
    // Reads the current value at each call, so Advance takes effect at once.
    settings.now = [this] {
        return std::chrono::system_clock::time_point(
            std::chrono::seconds(serverUnixSeconds.load()));
    };
    std::string error;
    service =
        cloud::CloudService::Open("sqlite:" + (scratch / "cloud.db").string(), settings, error);
    if (!service) throw std::runtime_error(error);
    engine::Context& context = Context();
    auto real = std::make_unique<platform::InProcessCloudTransport>(
        *context.Find<engine::MainThreadQueue>(), *service);
    auto controlled = std::make_unique<LiveOpsTransport>(std::move(real), driver.GetApp());
    // Taken before the move, which leaves controlled empty; tests steer the transport through this
    // pointer.
    transport = controlled.get();
    context.Provide<save::CloudTransport>(std::move(controlled));

    driver.DeviceClock().SetTime(StartUtc(), engine::TimeSpan());
    driver.DeviceClock().SetStandardUtcOffset(engine::TimeSpan());
    shell::StandardPopup::ProvideTo(context);
    GotCoinsPopupService::ProvideTo(context);
    context.Service<save::GlobalsAccessor>().OnMoneyEarning.Subscribe(
        [this](double amount, save::ChipsEarnedType type) {
            credits.emplace_back(amount, static_cast<int>(type));
        });

    engine::Scene& persistent = driver.Scenes().PersistentScene();
    persistent.CreateRoot("KelNetwork").AddBehaviour<save::KelNetwork>();
    platform::TestStorePurchaseHandler::Settings store;
    store.loadSeconds = setup.storeLoadSeconds;
    store.open = setup.storeOpen;
    platform::TestStorePurchaseHandler::Install(context, driver.Scenes(), store);
    persistent.CreateRoot("PendingPurchaseCheck").AddBehaviour<PendingPurchaseCheck>();
    PurchaseConfiguration configuration;
    configuration.productConfigurations = ShopItems::ProductConfigurations();
    Purchases().Init(configuration);

    // Runs when the lobby is loaded, so the three screen pointers are null until the first
    // OpenLobby. The dialogs are built first because the button and the handler take references to
    // them.
    driver.RegisterScene(LobbyScene, [this](engine::Scene& scene) {
        engine::Node& canvas = scene.CreateRoot("LobbyCanvas");
        canvas.SetSize(1950, 900);
        engine::Node& popups = scene.CreateRoot("PopupCanvas");
        popups.SetSize(1950, 900);
        popups.SetSortOrder(10);
        giftPopup = &CoinGiftPopup::Build(popups);
        offerPopup = &SpecialOfferPopup::Build(popups);
        SpecialOfferLobbyButton::Build(canvas, -800, -40, *offerPopup);
        handler = &GrabEventHandler::Build(canvas, *offerPopup, *giftPopup);
    });
    driver.RegisterScene("Empty", [](engine::Scene& scene) { scene.CreateRoot("Nothing"); });
    driver.LoadScene("Empty");
}

PurchaseManager& LiveOpsDevice::Purchases() {
    return Orvane(Context()).purchase();
}

// Turns two asynchronous requests into one blocking call: a refused login, or an answer that does
// not come, ends in an exception.
void LiveOpsDevice::LogIn() {
    bool loggedIn = false;
    auto& api = Context().Service<save::PlayFabClientAPI>();
    api.LoginWithAndroidDeviceID(
        DeviceId, "Test Device", [&loggedIn](const save::LoginResult&) { loggedIn = true; },
        [](const save::PlayFabError& failed) {
            throw std::runtime_error("login: " + failed.Report());
        });
    if (!driver.StepUntilAnswered([&loggedIn] { return loggedIn; }))
        throw std::runtime_error("the login was never answered");
    playerId = api.LoggedInPlayFabId();
    auto& clock = Context().Service<save::KelTime>();
    clock.GetServerTimeAsLocalTime();
    if (!driver.StepUntilAnswered([&clock] { return clock.HasReceivedServerTime(); }))
        throw std::runtime_error("no server time arrived");
}

// A store that failed ends the wait too, so callers that need products must check isReady.
void LiveOpsDevice::WaitForStore() {
    driver.StepUntilAnswered([this] { return Purchases().isReady || Purchases().isFailed; });
}

void LiveOpsDevice::OpenLobby() {
    driver.LoadScene(LobbyScene);
    driver.Step();
    Settle();
}

void LiveOpsDevice::LeaveLobby() {
    driver.LoadScene("Empty");
    driver.Step();
}

// Both events must be grabbed and neither in flight. The result of the wait is not checked, so
// Settle also returns when the wait gives up.
void LiveOpsDevice::Settle() {
    auto& state = Context().Shared<GrabEventHandler>();
    driver.StepUntilAnswered([&state] {
        return state.grabbedCoinsEvent && state.grabbedOfferEvent && !state.coinsInFlight &&
               !state.offerInFlight;
    });
    driver.Step(3);
}

void LiveOpsDevice::FocusChange() {
    auto& events = Context().Service<engine::AppLifecycleEvents>();
    events.RaiseFocus(false);
    driver.Step();
    Settle();
    events.RaiseFocus(true);
    driver.Step();
    Settle();
}

// The server counts whole seconds: 1.5 moves the device by 1.5 and the server by 1, so only whole
// values keep them level.
void LiveOpsDevice::Advance(double seconds) {
    driver.DeviceClock().Advance(engine::TimeSpan::FromSeconds(seconds));
    serverUnixSeconds += static_cast<std::int64_t>(seconds);
}

// A failed ASSERT leaves this method only; the calling test goes on.
void LiveOpsDevice::Gift(const std::string& chips) {
    const cloud::OperatorConsole::Result given = service->Operator().Gift(playerId, chips);
    ASSERT_TRUE(given.ok) << given.text;
}

void LiveOpsDevice::Offer(const std::string& json) {
    const cloud::OperatorConsole::Result made = service->Operator().Offer(playerId, json);
    ASSERT_TRUE(made.ok) << made.text;
}

// Asks the service directly, past the transport and its counters. A failed lookup or unreadable
// answer gives nullopt, just like a missing key.
std::optional<std::string> LiveOpsDevice::ServerValue(const std::string& key) {
    const cloud::OperatorConsole::Result shown = service->Operator().Player(playerId);
    if (!shown.ok) return std::nullopt;
    const std::optional<engine::JsonValue> player = engine::JsonValue::Parse(shown.text);
    if (!player) return std::nullopt;
    const engine::JsonValue& data = (*player)["userData"];
    for (std::size_t i = 0; i < data.Size(); ++i)
        if (data[i]["key"].AsString() == key) return data[i]["value"].AsString();
    return std::nullopt;
}

double LiveOpsDevice::Money() {
    return Context().Service<save::GlobalsAccessor>().Money();
}

}  // namespace paigow::economy::liveops_test
