#pragma once

#include "cards/CardCombination.h"
#include "cards/CardCombinationData.h"
#include "rules/PaiGowPlayMode.h"
#include "rules/SetHandComparer.h"
#include "rules/WinLoseLabelData.h"
#include "rules/WinLoseType.h"

namespace paigow::rules {

// The rules that turn two set hands and the bets into a round's result, with no
// state of their own: the copy rule, the outcome of the two hands, and what each
// bet returns. BetHandler applies them to the round at the table; the rules tool
// applies them to lines of text.
class Settlement {
public:
    using Type = cards::CardCombination::Type;
    using AceHighBonusType = cards::CardCombination::AceHighBonusType;

    // A won play bet at the regular table pays this share of the stake: the house
    // keeps a 5 % commission.
    static constexpr double RegularPlayWinShare = 0.95;
    // The seats of the banker chip as stored.
    static constexpr int BankerAtDealer = 0;
    static constexpr int BankerAtPlayer = 1;

    // Who takes an exact tie of one hand: the dealer at the face-up table, the
    // banker chip's seat at the regular one, nobody for an unknown seat.
    static WinLoseType CopyResult(PaiGowPlayMode table, int bankerChipPosition);

    // The result of each hand and of the round. A foul loses everything:
    // PlayerFoul three times.
    static WinLoseLabelData Decide(const cards::CardCombinationData& player,
                                   const cards::CardCombinationData& dealer,
                                   WinLoseType copyResult);
    static WinLoseType HandResult(SetHandComparer::Winner winner, WinLoseType copyResult);
    // Both hands to the player wins, both to the dealer loses, anything else pushes.
    static WinLoseType Outcome(WinLoseType low, WinLoseType high);

    // What the play bet returns, stake included, for a shown-down outcome.
    static double PlayReturn(WinLoseType outcome, double playBet, PaiGowPlayMode table);
    // A side bet that wins returns the stake and the stake times the multiplier;
    // a multiplier below one pays nothing.
    static double SideBetReturn(double bet, int multiplier);

    // The Ace-High Bonus case of a forced push, from the two high hands as set
    // and whether the dealer's seven cards hold the joker.
    static AceHighBonusType AceHighCase(Type playerHighHand, Type dealerHighHand,
                                        bool dealerHasJoker);
};

}  // namespace paigow::rules
