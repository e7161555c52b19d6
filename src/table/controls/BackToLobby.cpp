#include "table/controls/BackToLobby.h"

#include "economy/IGotCoinsPopup.h"
#include "engine/App.h"
#include "engine/Node.h"
#include "shell/ILoadingScreenLoader.h"
#include "shell/IStandardPopup.h"
#include "table/controls/DealButton.h"
#include "table/round/BetHandler.h"

namespace paigow::table {

void BackToLobby::OnEnable() {
    // Leaving mid-round would lose the stake. The round is under way as soon
    // as the deal is accepted: while the picker folds the stake is not taken
    // yet, but it will be before the table has gone.
    subscriptions.Add(shared<DealButton>().OnPressedPreparation,
                      [this] { backToLobbyAllowed = false; });
    subscriptions.Add(shared<DealButton>().OnPressed, [this] { backToLobbyAllowed = false; });
    // The split is not the end: the round is only safe to leave once its
    // result is settled and credited, which happens on the result itself
    // (a forced push settles at once, a shown-down round after the split).
    subscriptions.Add(shared<BetHandler>().OnWinLose,
                      [this](const rules::WinLoseData&) { backToLobbyAllowed = true; });
}

void BackToLobby::Start() {
    backToLobbyAllowed = true;
}

void BackToLobby::OnDisable() {
    subscriptions.Clear();
}

void BackToLobby::LateUpdate() {
    if (!app().GetInput().BackKeyDown() || !backToLobbyAllowed || SomethingInFront()) return;
    if (auto* loader = context().Find<shell::ILoadingScreenLoader>()) {
        loader->GoTo(shell::ILoadingScreenLoader::LoadTarget::Lobby);
    }
}

bool BackToLobby::SomethingInFront() const {
    if (const auto* gotCoins = context().Find<economy::IGotCoinsPopup>();
        gotCoins != nullptr && gotCoins->IsShown()) {
        return true;
    }
    // A press that closed a dialog this frame is that dialog's, not ours.
    if (const auto* popups = context().Find<shell::IStandardPopup>();
        popups != nullptr && (popups->AnyPopupOpen() || popups->BackKeyTakenThisFrame())) {
        return true;
    }
    const engine::Node* shop = shopScreen.Get();
    return shop != nullptr && shop->ActiveInHierarchy();
}

}  // namespace paigow::table
