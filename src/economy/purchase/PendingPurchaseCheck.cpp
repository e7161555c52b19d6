/*
 * Pays out owed deliveries one at a time and holds the next back while a confirmation is open.
 * Awake ties CheckForPendingPurchase to focus, resume and the manager's pending event, and Start
 * runs it once. Each run asks PurchaseManager for a single credit, announces it, and comes back
 * here when the popup closes or at once if there is none. The chain ends when the manager has
 * nothing to credit.
 */
#include "economy/purchase/PendingPurchaseCheck.h"

#include "engine/SceneManager.h"

#include "economy/IGotCoinsPopup.h"
#include "economy/Orvane.h"
#include "economy/purchase/PurchaseManager.h"
#include "engine/AppLifecycleEvents.h"
#include "engine/Audio.h"
#include "engine/Context.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "shell/AudioNames.h"

namespace paigow::economy {

void PendingPurchaseCheck::Awake() {
    auto& state = shared<PendingPurchaseCheck>();
    if (state.instance != nullptr && state.instance != this) {
        node().Destroy();
        return;
    }
    state.instance = this;
    // Made by the first screen that needs it, it stays for the whole run.
    if (auto* scenes = context().Find<engine::SceneManager>()) scenes->DontDestroyOnLoad(node());
    auto& appEvents = context().Service<engine::AppLifecycleEvents>();
    subscriptions.Add(appEvents.OnApplicationFocus, [this](bool hasFocus) {
        if (hasFocus) CheckForPendingPurchase();
    });
    subscriptions.Add(appEvents.OnApplicationPause, [this](bool paused) {
        if (!paused) CheckForPendingPurchase();
    });
    subscriptions.Add(Orvane(context()).purchase().OnReceivedPendingPurchase,
                      [this] { CheckForPendingPurchase(); });
}

void PendingPurchaseCheck::Start() {
    if (shared<PendingPurchaseCheck>().instance == this) CheckForPendingPurchase();
}

void PendingPurchaseCheck::OnDestroy() {
    subscriptions.Clear();
    auto& state = shared<PendingPurchaseCheck>();
    // A duplicate destroyed by Awake passes here too and must leave the living instance
    // registered.
    if (state.instance == this) state.instance = nullptr;
}

void PendingPurchaseCheck::CheckForPendingPurchase() {
    context().GetLog().Info(CheckLog);
    // Focus and resume can both fire for one return to the app; while a popup is open they must
    // not start another credit.
    if (waitingForConfirmation) return;
    auto& manager = Orvane(context()).purchase();
    const std::optional<PurchaseManager::CreditedPurchase> credited =
        manager.CreditPendingPurchase();
    if (!credited) return;
    context().GetAudio().Play(shell::AudioNames::SND_ADD_COINS, shell::AudioNames::SfxCategory,
                              false);
    shared<PendingPurchaseCheck>().OnPendingPurchaseCredited.Raise(credited->chips);
    auto* popup = context().Find<IGotCoinsPopup>();
    if (popup == nullptr) {
        // Nothing to confirm with: the next one is credited at once.
        CheckForPendingPurchase();
        return;
    }
    // The flag and the close listener are set before Show, so a popup that closes at once is still
    // noticed and the chain goes on.
    waitingForConfirmation = true;
    engine::AddSingleCallListener(popup->OnGotCoinsClosed, [this] {
        waitingForConfirmation = false;
        CheckForPendingPurchase();
    });
    popup->Show(credited->chips);
}

}  // namespace paigow::economy
