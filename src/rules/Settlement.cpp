/*
 * Turns hand winners into the result of a round and into money. The table and banker position
 * first fix what a copy is worth, HandResult applies that to each hand, and Outcome joins the two
 * hands into one result for PlayReturn to pay. The amounts returned include the stake, so zero
 * means the bet is lost.
 */
#include "rules/Settlement.h"

namespace paigow::rules {

namespace {

// A copy win counts like a plain one when the hands are joined. A foul belongs to neither side.
bool IsPlayers(WinLoseType result) {
    return result == WinLoseType::PlayerWin || result == WinLoseType::PlayerCopyWin;
}

bool IsDealers(WinLoseType result) {
    return result == WinLoseType::DealerWin || result == WinLoseType::DealerCopyWin;
}

}  // namespace

WinLoseType Settlement::CopyResult(PaiGowPlayMode table, int bankerChipPosition) {
    // The face-up table ignores the banker position and gives copies to the dealer as plain wins.
    if (table == PaiGowPlayMode::FaceUp) return WinLoseType::DealerWin;
    if (bankerChipPosition == BankerAtDealer) return WinLoseType::DealerCopyWin;
    if (bankerChipPosition == BankerAtPlayer) return WinLoseType::PlayerCopyWin;
    // Any other position favours nobody, so a single copied hand is enough to make the round a
    // push.
    return WinLoseType::Push;
}

WinLoseLabelData Settlement::Decide(const cards::CardCombinationData& player,
                                    const cards::CardCombinationData& dealer,
                                    WinLoseType copyResult) {
    // Tested before the comparison, so a foul loses even if its hands would have won.
    if (player.isFoul) {
        return {WinLoseType::PlayerFoul, WinLoseType::PlayerFoul, WinLoseType::PlayerFoul};
    }
    const SetHandComparer::Result winners = SetHandComparer::Compare(player, dealer);
    const WinLoseType low = HandResult(winners.low, copyResult);
    const WinLoseType high = HandResult(winners.high, copyResult);
    return {Outcome(low, high), low, high};
}

WinLoseType Settlement::HandResult(SetHandComparer::Winner winner, WinLoseType copyResult) {
    switch (winner) {
        case SetHandComparer::Winner::Player:
            return WinLoseType::PlayerWin;
        case SetHandComparer::Winner::Dealer:
            return WinLoseType::DealerWin;
        case SetHandComparer::Winner::Copy:
            break;
    }
    return copyResult;
}

WinLoseType Settlement::Outcome(WinLoseType low, WinLoseType high) {
    if (IsPlayers(low) && IsPlayers(high)) return WinLoseType::PlayerWin;
    if (IsDealers(low) && IsDealers(high)) return WinLoseType::DealerWin;
    // Split hands end here, for example a low PlayerWin with a high DealerCopyWin.
    return WinLoseType::Push;
}

double Settlement::PlayReturn(WinLoseType outcome, double playBet, PaiGowPlayMode table) {
    switch (outcome) {
        case WinLoseType::PlayerWin:
            // A winning bet of 100 returns 200 at the face-up table.
            return table == PaiGowPlayMode::FaceUp ? playBet + playBet
                                                   : playBet + playBet * RegularPlayWinShare;
        case WinLoseType::Push:
            return playBet;
        // Expects a result from Outcome or a foul; a bare PlayerCopyWin would land here and return
        // nothing.
        default:
            return 0;
    }
}

double Settlement::SideBetReturn(double bet, int multiplier) {
    // A bet of 5 with multiplier 3 returns 20; a multiplier below one loses the stake.
    return multiplier >= 1 ? bet + bet * multiplier : 0;
}

Settlement::AceHighBonusType Settlement::AceHighCase(Type playerHighHand, Type dealerHighHand,
                                                     bool dealerHasJoker) {
    if (dealerHighHand != Type::AceHigh) return AceHighBonusType::None;
    // Tested before the joker, so when both hold ace-high the dealer's joker makes no difference.
    if (playerHighHand == Type::AceHigh) return AceHighBonusType::PlayerAndDealer;
    return dealerHasJoker ? AceHighBonusType::DealerJoker : AceHighBonusType::DealerNoJoker;
}

}  // namespace paigow::rules
