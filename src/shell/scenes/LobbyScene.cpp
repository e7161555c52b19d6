#include "shell/scenes/LobbyScene.h"

#include "engine/Context.h"
#include "save/ChipsEarnedType.h"
#include "save/GlobalsAccessor.h"
#include "save/PlayFabDataSync.h"
#include "shell/IPrivacyHandler.h"
#include "shell/StandardPopup.h"

namespace paigow::shell {

void LobbyScene::Start() {
    StartSequence(AskForTracking());
    GrantStartingBalance(context());
}

engine::Sequence LobbyScene::AskForTracking() {
    co_await engine::Seconds{TrackingPromptDelaySeconds};
    // One question at a time: a dialog already up (the settled last round,
    // say) is answered first.
    while (StandardPopup::AnyPopupOpen(context())) co_await engine::NextFrame{};
    // A platform without such a permission has no handler to ask.
    if (auto* privacy = context().Find<IPrivacyHandler>()) privacy->ShowAppTrackingPopup();
}

void LobbyScene::GrantStartingBalance(engine::Context& context) {
    auto& state = context.Shared<LobbyScene>();
    auto& globals = context.Service<save::GlobalsAccessor>();
    if (state.justStarted || globals.HasReceivedStartingBalance()) return;
    if (!globals.HasStoredMoney())
        globals.AddMoneyWithEvent(context.Service<save::PlayFabDataSync>().StartingBalance(),
                                  save::ChipsEarnedType::Install);
    globals.SetHasReceivedStartingBalance(true);
    state.justStarted = true;
}

}  // namespace paigow::shell
