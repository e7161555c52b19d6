#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/Behaviour.h"
#include "engine/Event.h"
#include "engine/Sequence.h"
#include "engine/SequenceScheduler.h"

namespace paigow::engine {
class Node;
}

namespace paigow::economy {

class CoinGiftPopup;
class SpecialOfferPopup;

// Asks the cloud service for the operators' gift and special offer: once
// when the lobby shows, and again at every change of the game's focus, as
// soon as the player is logged in. A gift is taken from the server (one call
// that removes it and answers what it removed) before it is shown, so that a
// removal that fails or hangs shows nothing and pays nothing, and the next
// round finds it still there; a gift or an offer that arrives while its
// dialog is open waits on the server for a later round. An offer becomes
// the player's pack (LiveOpsPackData) and opens its dialog.
class GrabEventHandler final : public engine::Behaviour {
public:
    struct Shared {
        bool grabbedOfferEvent = false;
        bool grabbedCoinsEvent = false;
        bool dataReceivedOffer = false;
        bool dataReceivedCoins = false;
        // Cleared, the handler asks for nothing (the developer menu).
        bool allowGrabHandler = true;
        // The largest gift paid; a larger value is a mistake and refused.
        std::int64_t maxGiftCoins = DefaultMaxGiftCoins;
        // True when an event was found and taken, false otherwise.
        engine::Event<bool> OnOfferDataReceived;
        engine::Event<bool> OnCoinsDataReceived;
        // A read or a removal of the key on its way. Kept for the run, not
        // the lobby: a lobby opened again must not ask while the answer
        // to the last one can still arrive.
        bool coinsInFlight = false;
        bool offerInFlight = false;
        // The handler of the lobby on show, which shows what arrives.
        GrabEventHandler* instance = nullptr;
    };

    static constexpr std::int64_t DefaultMaxGiftCoins = 10'000'000'000;
    static constexpr float PollSeconds = 0.5f;
    static constexpr std::string_view FreeCoinsLog = "GRABEVENT : FREE COINS = ";
    static constexpr std::string_view FreeCoinsErrorLog = "GRABEVENT FREE COINS ERROR";
    static constexpr std::string_view FreeCoinsRefusedLog = "GRABEVENT : FREE COINS REFUSED = ";
    static constexpr std::string_view SpecialOfferLog = "GRABEVENT : SPECIAL OFFER = ";
    static constexpr std::string_view NoSpecialOfferLog = "GRABEVENT : NO SPECIAL OFFER";
    static constexpr std::string_view SpecialOfferRefusedLog =
        "GRABEVENT : SPECIAL OFFER REFUSED = ";
    static constexpr std::string_view WaitingLog = "GRABEVENT : an answer is on its way; ";

    static constexpr std::string_view NodeName = "GrabEventHandler";

    // The handler on parent, showing its events in these dialogs.
    static GrabEventHandler& Build(engine::Node& parent, SpecialOfferPopup& offerPopup,
                                   CoinGiftPopup& giftedCoinsPopup);

    SpecialOfferPopup* offerPopup = nullptr;
    CoinGiftPopup* giftedCoinsPopup = nullptr;

    // A new round: ask once more for both events.
    void ActivateGrabEvents(bool focus);
    void CheckGrabEvents();
    // The offer s becomes the player's pack and its dialog opens.
    void ShowOfferPopup(const std::string& s);
    void ShowOfferAfterInit(const std::string& s);
    // Opens the gift dialog on the gift waiting on this device, if any.
    void ShowCoinsPopup();
    void InitEventListeners();
    void RemoveEventListeners();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Sequence Poll();
    void StopPoll();
    void RequestCoins();
    void RequestOffer();
    void OnCoinsResult(const std::string& value);
    void OnOfferResult(const std::string& value);
    void TakeOffer();

    // Answers that arrive after the lobby went find the run's state here.
    static void OnGiftTaken(engine::Context& context, const std::string& taken);

    engine::SequenceHandle poll;
    engine::ScopedSubscription focusSubscription;
    engine::ScopedSubscription storeReady;
};

}  // namespace paigow::economy
