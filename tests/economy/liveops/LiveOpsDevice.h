#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cloud/CloudService.h"
#include "engine/HeadlessDriver.h"
#include "engine/Node.h"
#include "engine/ScratchDirectory.h"
#include "save/CloudTransport.h"

namespace paigow::economy {
class CoinGiftPopup;
class GrabEventHandler;
class PurchaseManager;
class SpecialOfferPopup;
}  // namespace paigow::economy

namespace paigow::economy::liveops_test {

// The game's in-process transport to the real service, with a hand on the
// removals of the operators' events: they may pass, fail before they reach
// the service, be held unanswered, or reach it and lose their answer. It
// can also change what the service says a gift is worth, for values the
// operators' tools refuse to write.
class LiveOpsTransport final : public save::CloudTransport {
public:
    enum class Removal { Pass, Fail, Hold, LoseAnswer };

    LiveOpsTransport(std::unique_ptr<save::CloudTransport> real, engine::App& running)
        : inner(std::move(real)), app(running) {}

    void Send(Call call, Done done) override;
    bool Reachable() const override { return true; }

    // Sends the held removals on, to be answered as usual.
    void ReleaseHeld();

    Removal giftRemoval = Removal::Pass;
    Removal offerRemoval = Removal::Pass;
    // Every gift of GiftMarker chips reads as this text instead.
    std::optional<std::string> giftText;
    static constexpr const char* GiftMarker = "777";
    int giftRemovals = 0;
    int offerRemovals = 0;
    int giftReads = 0;

private:
    void Forward(Call call, Done done, Removal removal);

    std::unique_ptr<save::CloudTransport> inner;
    engine::App& app;
    std::vector<std::pair<Call, Done>> held;
};

// One install of the game with the lobby's live-operations screens: the
// game's cloud service in this process, the test store and the purchase
// manager, the got-coins dialog, the gift and offer dialogs, the lobby's
// offer button and the handler that polls. The service's clock and the
// device's start together and move together.
class LiveOpsDevice {
public:
    struct Setup {
        bool storeOpen = true;
        float storeLoadSeconds = 0.1f;
    };
    static constexpr const char* LobbyScene = "LiveOpsLobby";

    explicit LiveOpsDevice(Setup setup);
    LiveOpsDevice() : LiveOpsDevice(Setup{}) {}

    engine::Context& Context() { return driver.GetContext(); }
    PurchaseManager& Purchases();
    // Logs in and takes the service's time, as the start of the game does.
    void LogIn();
    // Until the test store has answered its products.
    void WaitForStore();
    // The lobby with its screens; its handler asks at once.
    void OpenLobby();
    void LeaveLobby();
    // The game loses its focus and gets it back: a new round.
    void FocusChange();
    void Advance(double seconds);
    // Steps until the handler has nothing on its way any more.
    void Settle();

    void Gift(const std::string& chips);
    void Offer(const std::string& json);
    // The operators' events the service holds for the player.
    std::optional<std::string> ServerValue(const std::string& key);

    double Money();
    bool Visible(std::string_view name) { return driver.IsVisible(name); }
    std::string Text(std::string_view name) { return driver.Get(name).Text(); }

    testsupport::ScratchDirectory scratch;
    std::atomic<std::int64_t> serverUnixSeconds;
    std::unique_ptr<cloud::CloudService> service;
    engine::HeadlessDriver driver;
    LiveOpsTransport* transport = nullptr;
    std::string playerId;
    // Every credit of the balance: amount and reason.
    std::vector<std::pair<double, int>> credits;
    GrabEventHandler* handler = nullptr;
    CoinGiftPopup* giftPopup = nullptr;
    SpecialOfferPopup* offerPopup = nullptr;
};

}  // namespace paigow::economy::liveops_test
