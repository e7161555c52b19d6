/*
 * Shows the bonus state by polling: SetState runs at the start and again on every update, so a
 * collection, a lost connection or a first server time shows up without any event. It reads the
 * network state and FreeBonus afresh each time and keeps no state of its own beyond the nodes
 * Build creates.
 */
#include "economy/freebonus/FreeBonusButton.h"

#include "economy/freebonus/FreeBonus.h"
#include "engine/Context.h"
#include "engine/Node.h"
#include "save/KelNetwork.h"
#include "shell/PopupFrame.h"

namespace paigow::economy {

namespace {
constexpr float BonusButtonWidth = 340;
constexpr float BonusButtonHeight = 96;
}  // namespace

FreeBonusButton& FreeBonusButton::Build(engine::Node& parent, float x, float y) {
    using shell::PopupFrame;
    engine::Node& holder =
        PopupFrame::AddNode(parent, NodeName, x, y, BonusButtonWidth, BonusButtonHeight);
    auto& indicator = holder.AddBehaviour<FreeBonusButton>();
    indicator.activeState =
        &PopupFrame::AddNode(holder, "FreeBonusActive", 0, 0, BonusButtonWidth, BonusButtonHeight);
    indicator.activeState->SetImage("button_deal");
    indicator.cooldownState = &PopupFrame::AddNode(holder, "FreeBonusCooldown", 0, 0,
                                                   BonusButtonWidth, BonusButtonHeight);
    indicator.cooldownState->SetImage("frame");
    indicator.text =
        &PopupFrame::AddNode(holder, TextName, 0, 0, BonusButtonWidth - 20, BonusButtonHeight - 10);
    indicator.text->SetText("");
    return indicator;
}

void FreeBonusButton::SetState() {
    const FreeBonus bonus(context());
    const bool reachable = shared<save::KelNetwork>().InternetReachable;
    // Until the trusted clock has a server time in this run, the device's
    // clock could collect early: the indicator only says it is connecting.
    const bool online = reachable && bonus.HasTrustedTime();
    const bool claimable = online && bonus.IsClaimable();
    // The two nodes get opposite values, so one of them is lit at a time. Being offline or still
    // connecting counts as cooldown.
    if (activeState != nullptr) activeState->SetActive(claimable);
    if (cooldownState != nullptr) cooldownState->SetActive(!claimable);
    if (text == nullptr) return;
    // Offline wins over connecting, as reachable is tested again inside this branch. A claimable
    // bonus takes the other branch, where its countdown stands at 0:00:00.
    if (!online)
        text->SetText(std::string(reachable ? FreeBonus::ConnectingText : OfflineText));
    else
        text->SetText(std::string(NextRewardText) + bonus.RemainingTimeText(true));
}

}  // namespace paigow::economy
