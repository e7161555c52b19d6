/*
 * Maps round events to a pose, mouth and bubble text, all applied through React. InitializeDealer
 * picks the figure that React and AfterGame use, and the table set-up can call it again through
 * IDealerAnimation. After a game a timed sequence returns to the betting invitation; afterGameWait
 * holds that one sequence so that a newer event can cancel it.
 */
#include "table/presentation/DealerAnimation.h"

#include <string>

#include "engine/Node.h"
#include "save/GlobalsAccessor.h"
#include "table/round/Dealer.h"

namespace paigow::table {

using AnimState = CharacterController::AnimState;
using MouthState = CharacterController::MouthState;

void DealerAnimation::Awake() {
    context().ProvideReference<IDealerAnimation>(*this);
    InitializeDealer(context().Service<save::GlobalsAccessor>().SelectedTable());
}

void DealerAnimation::OnDestroy() {
    // Removes the entry only if it is still this object, so a replacement registered meanwhile
    // stays.
    if (context().Find<IDealerAnimation>() == this) context().Remove<IDealerAnimation>();
}

void DealerAnimation::InitializeDealer(rules::PaiGowPlayMode mode) {
    const bool faceUp = mode == rules::PaiGowPlayMode::FaceUp;
    if (dealerRegular != nullptr) dealerRegular->node().SetActive(!faceUp);
    if (dealerFaceup != nullptr) dealerFaceup->node().SetActive(faceUp);
    // May be null when the layout lacks that figure; React then changes just the bubble, and
    // AfterGame does nothing.
    dealerAnim = faceUp ? dealerFaceup : dealerRegular;
}

void DealerAnimation::OnEnable() {
    subscriptions.Clear();
    auto& own = shared<DealerAnimation>();
    subscriptions.Add(own.OnEnter, [this] { OnEnterReaction(); });
    subscriptions.Add(shared<Dealer>().OnRevealPlayerHand,
                      [this](const cards::CardCombinationData*) {
                          // Cancels the pending invitation, which would otherwise replace the
                          // split prompt once its wait ran out.
                          StopAfterGameWait();
                          React(AnimState::Idle, MouthState::Neutral, SplitYourHandText);
                      });
    subscriptions.Add(own.OnWin,
                      [this] { React(AnimState::ThumbsUp, MouthState::Neutral, YouWonText); });
    subscriptions.Add(own.OnBigWin,
                      [this] { React(AnimState::ThumbsUp, MouthState::Smile, YouWonText); });
    subscriptions.Add(own.OnHugeWin,
                      [this] { React(AnimState::ThumbsUp, MouthState::BigSmile, YouWonText); });
    subscriptions.Add(own.OnAfterGame, [this](int index) { AfterGame(index); });
}

void DealerAnimation::OnDisable() {
    subscriptions.Clear();
    afterGameWait = {};
}

void DealerAnimation::React(AnimState pose, MouthState mouth, std::string_view bubble) {
    if (dealerAnim != nullptr) {
        dealerAnim->SetAnimState(pose);
        dealerAnim->SetMouthState(mouth);
    }
    if (dealerText != nullptr) dealerText->SetText(std::string(bubble));
}

void DealerAnimation::OnEnterReaction() {
    React(AnimState::Deal, MouthState::Neutral, PlaceYourBetsText);
}

float DealerAnimation::AfterGameWait(int index) const {
    switch (index) {
        case 0:
            return lose;
        case 1:
            return fold;
        // Every index other than 0 and 1 waits as a win, 4 seconds by default.
        default:
            return win;
    }
}

void DealerAnimation::AfterGame(int index) {
    if (dealerAnim == nullptr || !dealerAnim->node().ActiveInHierarchy()) return;
    StopAfterGameWait();
    afterGameWait = StartSequence(AfterGameRoutine(AfterGameWait(index)));
}

void DealerAnimation::StopAfterGameWait() {
    if (afterGameWait) StopSequence(afterGameWait);
    afterGameWait = {};
}

engine::Sequence DealerAnimation::AfterGameRoutine(float wait) {
    co_await engine::Seconds{wait};
    // Dropped before the reaction, since the sequence is ending and no longer needs stopping.
    afterGameWait = {};
    OnEnterReaction();
}

}  // namespace paigow::table
