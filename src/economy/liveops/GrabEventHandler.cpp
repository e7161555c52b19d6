/*
 * Runs rounds that look for a gift and a special offer in the player's cloud data and bring them
 * to their dialogs. A round polls until the player is logged in, sends both reads, then waits for
 * a change of focus to start the next. A gift goes from read to removal to the device's own store
 * and then to the dialog, while an offer is stored as the player's pack before its removal is
 * requested. Answers can outlive the lobby, so the request callbacks hold the run's context and
 * reach the handler through the shared instance pointer, which may be null.
 */
#include "economy/liveops/GrabEventHandler.h"

#include <optional>

#include "economy/Orvane.h"
#include "economy/liveops/CoinGiftPopup.h"
#include "economy/liveops/GrabPlayfabEvent.h"
#include "economy/liveops/LiveOpsPack.h"
#include "economy/liveops/LiveOpsPackData.h"
#include "economy/liveops/PendingLiveOpsGift.h"
#include "economy/liveops/SpecialOfferPopup.h"
#include "economy/purchase/PurchaseManager.h"
#include "engine/AppLifecycleEvents.h"
#include "engine/Context.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "save/PlayFabClientAPI.h"
#include "save/PlayFabError.h"

namespace paigow::economy {

GrabEventHandler& GrabEventHandler::Build(engine::Node& parent, SpecialOfferPopup& offerPopup,
                                          CoinGiftPopup& giftedCoinsPopup) {
    auto& handler = parent.AddChild(std::string(NodeName)).AddBehaviour<GrabEventHandler>();
    handler.offerPopup = &offerPopup;
    handler.giftedCoinsPopup = &giftedCoinsPopup;
    return handler;
}

void GrabEventHandler::OnEnable() {
    // Set before anything else, so that an answer still on its way from an earlier lobby finds
    // this handler and is shown here.
    shared<GrabEventHandler>().instance = this;
    // A gift taken before (by a lobby that went, or a game that stopped)
    // is shown before anything is asked.
    ShowCoinsPopup();
    ActivateGrabEvents(false);
}

void GrabEventHandler::OnDisable() {
    RemoveEventListeners();
    // The waiting callback captures this, so it must not outlast the enabled handler. The offer it
    // held was not yet taken off the server, so a later round can read it again.
    storeReady.Reset();
    poll = {};
    auto& state = shared<GrabEventHandler>();
    // Cleared only while it still points here: if another handler was enabled before this one was
    // disabled, the pointer is that one's and must stay.
    if (state.instance == this) state.instance = nullptr;
}

// Called when a round ends. Gain and loss of focus both start a round, since ActivateGrabEvents
// ignores the value it is given.
void GrabEventHandler::InitEventListeners() {
    focusSubscription =
        engine::ScopedSubscription(context().Service<engine::AppLifecycleEvents>().ApplicationFocusEvent,
                                   [this](bool focus) { ActivateGrabEvents(focus); });
}

void GrabEventHandler::RemoveEventListeners() {
    focusSubscription.Reset();
}

void GrabEventHandler::StopPoll() {
    if (poll) StopSequence(poll);
    poll = {};
}

// Starts over from any state. The focus subscription goes first, so a change of focus during
// polling does not restart the round, and the old poll is stopped so that two do not run side by
// side. The in-flight flags are left alone, because an answer to the last round may still be due.
void GrabEventHandler::ActivateGrabEvents(bool) {
    RemoveEventListeners();
    StopPoll();
    auto& state = shared<GrabEventHandler>();
    state.grabbedOfferEvent = false;
    state.grabbedCoinsEvent = false;
    // A disabled handler gets its flags cleared but no poll; OnEnable begins the round later.
    if (IsActiveAndEnabled()) poll = StartSequence(Poll());
}

engine::Sequence GrabEventHandler::Poll() {
    while (true) {
        CheckGrabEvents();
        const auto& state = shared<GrabEventHandler>();
        if (state.grabbedCoinsEvent && state.grabbedOfferEvent) co_return;
        co_await engine::SecondsRealtime{PollSeconds};
    }
}

void GrabEventHandler::CheckGrabEvents() {
    auto& state = shared<GrabEventHandler>();
    if (state.allowGrabHandler && !state.grabbedCoinsEvent && !state.grabbedOfferEvent &&
        context().Service<save::PlayFabClientAPI>().IsClientLoggedIn()) {
        state.grabbedCoinsEvent = true;
        RequestCoins();
        state.grabbedOfferEvent = true;
        RequestOffer();
    }
    if (state.grabbedCoinsEvent && state.grabbedOfferEvent) {
        // The round is over: the next change of focus starts another.
        InitEventListeners();
        poll = {};
    }
}

void GrabEventHandler::RequestCoins() {
    auto& state = shared<GrabEventHandler>();
    // The round's flag is set already, so a request held back here is not retried by the poll; the
    // next round asks again.
    if (state.coinsInFlight) {
        context().GetLog().Info(std::string(WaitingLog) + "no new gift round");
        return;
    }
    state.coinsInFlight = true;
    // The callbacks capture the context instead of this, since the handler may be gone when the
    // answer comes.
    engine::Context* run = &context();
    context().Service<GrabPlayfabEvent>().GrabEventFreeCoins(
        [run](const std::string& value) {
            auto& shared = run->Shared<GrabEventHandler>();
            shared.coinsInFlight = false;
            shared.dataReceivedCoins = true;
            if (shared.instance != nullptr) {
                shared.instance->OnCoinsResult(value);
            } else {
                // With no lobby on show the value is dropped. It was read and not removed, so a
                // later round can still find the gift.
                shared.OnCoinsDataReceived.Raise(false);
            }
        },
        [run](const save::PlayFabError&) {
            auto& shared = run->Shared<GrabEventHandler>();
            shared.coinsInFlight = false;
            shared.dataReceivedCoins = true;
            shared.OnCoinsDataReceived.Raise(false);
            run->GetLog().Warning(std::string(FreeCoinsErrorLog));
        });
}

void GrabEventHandler::OnCoinsResult(const std::string& value) {
    auto& state = shared<GrabEventHandler>();
    if (value.empty() || giftedCoinsPopup == nullptr) {
        state.OnCoinsDataReceived.Raise(false);
        return;
    }
    context().GetLog().Info(std::string(FreeCoinsLog) + value);
    // The gift on show (or one waiting for its dialog) is claimed first;
    // this one stays on the server for a later round instead of replacing it.
    if (giftedCoinsPopup->IsShown() || PendingLiveOpsGift(context()).Amount()) {
        ShowCoinsPopup();
        state.OnCoinsDataReceived.Raise(false);
        return;
    }
    // The read's callback has just cleared this flag. It goes up again for the removal, or a round
    // started by a change of focus could read a gift that is about to go.
    state.coinsInFlight = true;
    engine::Context* run = &context();
    context().Service<GrabPlayfabEvent>().DeleteGrabEventFreeCoins(
        [run](const std::string& taken) {
            run->Shared<GrabEventHandler>().coinsInFlight = false;
            OnGiftTaken(*run, taken);
        },
        [run](const save::PlayFabError& error) {
            auto& shared = run->Shared<GrabEventHandler>();
            shared.coinsInFlight = false;
            // Nothing is shown: the gift is still on the server, or its
            // removal went through unheard, and then it is not paid twice.
            run->GetLog().Warning(std::string(FreeCoinsErrorLog) + ": " + error.Report());
            shared.OnCoinsDataReceived.Raise(false);
        });
}

void GrabEventHandler::OnGiftTaken(engine::Context& run, const std::string& taken) {
    auto& state = run.Shared<GrabEventHandler>();
    // Empty: another device of the player took it first.
    if (taken.empty()) {
        state.OnCoinsDataReceived.Raise(false);
        return;
    }
    const std::optional<std::int64_t> chips =
        PendingLiveOpsGift::ParseGiftValue(taken, state.maxGiftCoins);
    if (!chips) {
        run.GetLog().Warning(std::string(FreeCoinsRefusedLog) + taken);
        state.OnCoinsDataReceived.Raise(false);
        return;
    }
    // Kept on the device before the dialog opens, because ShowCoinsPopup takes its amount from
    // there and not from the answer. A gift taken with no lobby on show is kept as well, and the
    // next OnEnable opens it.
    if (!PendingLiveOpsGift(run).Keep(*chips)) {
        state.OnCoinsDataReceived.Raise(false);
        return;
    }
    if (state.instance != nullptr) state.instance->ShowCoinsPopup();
    state.OnCoinsDataReceived.Raise(true);
}

void GrabEventHandler::ShowCoinsPopup() {
    if (giftedCoinsPopup == nullptr || giftedCoinsPopup->IsShown()) return;
    if (const std::optional<std::int64_t> waiting = PendingLiveOpsGift(context()).Amount())
        giftedCoinsPopup->Show(*waiting);
}

void GrabEventHandler::RequestOffer() {
    auto& state = shared<GrabEventHandler>();
    // The flag also covers the removal sent by TakeOffer, so an offer that is just being removed
    // is not read again.
    if (state.offerInFlight) {
        context().GetLog().Info(std::string(WaitingLog) + "no new offer round");
        return;
    }
    state.offerInFlight = true;
    engine::Context* run = &context();
    context().Service<GrabPlayfabEvent>().GrabEventSpecialOffer(
        [run](const std::string& value) {
            auto& shared = run->Shared<GrabEventHandler>();
            shared.offerInFlight = false;
            if (shared.instance != nullptr) {
                shared.instance->OnOfferResult(value);
            } else {
                shared.OnOfferDataReceived.Raise(false);
            }
        },
        [run](const save::PlayFabError&) {
            auto& shared = run->Shared<GrabEventHandler>();
            shared.offerInFlight = false;
            shared.OnOfferDataReceived.Raise(false);
            shared.dataReceivedOffer = true;
            run->GetLog().Warning(std::string(NoSpecialOfferLog));
        });
}

void GrabEventHandler::OnOfferResult(const std::string& value) {
    auto& state = shared<GrabEventHandler>();
    if (value.empty() || offerPopup == nullptr) {
        state.OnOfferDataReceived.Raise(false);
        return;
    }
    PurchaseManager& purchases = Orvane(context()).purchase();
    context().GetLog().Info(std::string(SpecialOfferLog) + value + ": " +
                            (purchases.isReady ? "true" : "false"));
    // Opened on the offer it sells, the dialog is not changed under the
    // player's finger: the new one waits on the server.
    if (offerPopup->IsShown()) {
        state.OnOfferDataReceived.Raise(false);
        return;
    }
    if (purchases.isReady) {
        ShowOfferPopup(value);
    } else {
        // The value is copied into the callback, which may run long after this call's reference
        // has ended. A later offer that arrives while the store is still not ready takes over
        // storeReady.
        storeReady = engine::ScopedSubscription(purchases.OnInitialisedEvent, [this, value] {
            ShowOfferAfterInit(value);
        });
    }
    state.OnOfferDataReceived.Raise(true);
    state.dataReceivedOffer = true;
}

void GrabEventHandler::ShowOfferAfterInit(const std::string& s) {
    // Once: the listener goes after its first call.
    storeReady.Reset();
    if (offerPopup != nullptr && !offerPopup->IsShown()) ShowOfferPopup(s);
}

void GrabEventHandler::ShowOfferPopup(const std::string& s) {
    if (offerPopup == nullptr) return;
    const std::optional<LiveOpsPack> pack = LiveOpsPack::Parse(s);
    if (!pack) {
        // Never an offer: taken off the server so it is not read again,
        // and the pack the player holds stays theirs.
        context().GetLog().Warning(std::string(SpecialOfferRefusedLog) + s);
        TakeOffer();
        return;
    }
    const LiveOpsPackData data(context());
    // Stored first, removed from the server second: a removal that fails leaves an offer that is
    // read again. If its number is still that of the active pack, StartPack answers false and the
    // dialog stays closed.
    const bool isNew = data.StartPack(*pack);
    TakeOffer();
    // The offer the player holds already (read again after its removal
    // failed) has been shown: its button in the lobby stays.
    if (isNew) offerPopup->Show(data.CurrentLiveOpsPack());
}

void GrabEventHandler::TakeOffer() {
    auto& state = shared<GrabEventHandler>();
    // Stays up until the removal answers, by success or by error, and RequestOffer holds back
    // meanwhile.
    state.offerInFlight = true;
    engine::Context* run = &context();
    context().Service<GrabPlayfabEvent>().DeleteGrabEventSpecialOffer(
        [run](const std::string&) { run->Shared<GrabEventHandler>().offerInFlight = false; },
        [run](const save::PlayFabError& error) {
            // Read again at the next round, the same offer does not start
            // over (LiveOpsPackData::StartPack).
            run->Shared<GrabEventHandler>().offerInFlight = false;
            run->GetLog().Warning("GRABEVENT : the offer stays on the server: " +
                                  error.Report());
        });
}

}  // namespace paigow::economy
