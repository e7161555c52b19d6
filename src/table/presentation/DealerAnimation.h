#pragma once

#include <string_view>

#include "engine/Behaviour.h"
#include "engine/Event.h"
#include "engine/SequenceScheduler.h"
#include "rules/PaiGowPlayMode.h"
#include "table/presentation/CharacterController.h"
#include "table/presentation/IDealerAnimation.h"

namespace paigow::engine {
class Node;
}

namespace paigow::table {

// The dealer at the table and its speech bubble, reacting to the round: it
// invites bets, asks for the split and cheers a win, then after a pause
// invites the next bets.
class DealerAnimation : public engine::Behaviour, public IDealerAnimation {
public:
    static constexpr std::string_view PlaceYourBetsText = "Place Your\nBets!";
    static constexpr std::string_view SplitYourHandText = "SPLIT Your Hand!";
    static constexpr std::string_view YouWonText = "Great job!\nYou've WON!";

    struct Shared {
        engine::Event<> OnEnter;
        engine::Event<> OnWin;
        engine::Event<> OnBigWin;
        engine::Event<> OnHugeWin;
        // After the payout: 0 a lost or pushed round, 2 a won one.
        engine::Event<int> OnAfterGame;
    };

    void InitializeDealer(rules::PaiGowPlayMode mode) override;
    // How long the figure cheers or waits after a round of this kind.
    float AfterGameWait(int index) const;

    // Set by the layout.
    CharacterController* dealerRegular = nullptr;
    CharacterController* dealerFaceup = nullptr;
    engine::Node* dealerText = nullptr;
    float lose = 1;
    float fold = 1;
    float win = 4;

    // The figure of the current table.
    CharacterController* dealerAnim = nullptr;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void React(CharacterController::AnimState pose, CharacterController::MouthState mouth,
               std::string_view bubble);
    void OnEnterReaction();
    void AfterGame(int index);
    void StopAfterGameWait();
    engine::Sequence AfterGameRoutine(float wait);

    engine::SequenceHandle afterGameWait;
    engine::SubscriptionSet subscriptions;
};

}  // namespace paigow::table
