/*
 * Finishes a round that the last run left in the save, before a new one is played. Awake reads the
 * record and, when the cards are there, Settle sets both hands by the house way and works out the
 * returns under the rules of the table it was played on. Credit then pays and clears the record in
 * one transaction, the round is entered in the statistics, and Notice words the result for the
 * popup. When only the stake can be read it is paid back, and when nothing can be read the record
 * is just cleared.
 */
#include "table/round/InterruptedRoundSettler.h"

#include <algorithm>

#include "cards/CardCombination.h"
#include "cards/DeckGenerator.h"
#include "economy/FirebaseEventCreator.h"
#include "engine/Context.h"
#include "engine/KeyValueStore.h"
#include "engine/KeyValueTransaction.h"
#include "engine/Log.h"
#include "rules/Settlement.h"
#include "save/GlobalsAccessor.h"
#include "save/InterruptedRound.h"
#include "save/InvariantText.h"
#include "shell/CurrencyFormatter.h"
#include "table/round/InterruptedRoundPopup.h"

namespace paigow::table {

namespace {

using Type = cards::CardCombination::Type;
using AceHighBonusType = cards::CardCombination::AceHighBonusType;
using Record = save::InterruptedRoundRecord;

// Fresh cards for the ids, in the order they were dealt: the house way picks
// among cards of equal rank by that order, as it did on the table.
cards::CardList CardsOf(const Record::Cards& ids) {
    const cards::CardList deck = cards::DeckGenerator::GenerateOrdered();
    cards::CardList seven;
    for (std::int32_t id : ids) {
        const auto found = std::find_if(deck.begin(), deck.end(), [id](const cards::CardPtr& card) {
            return card->GlobalId() == id;
        });
        // An id that is not in the deck is skipped, so the result can hold fewer cards than the
        // record.
        if (found != deck.end()) seven.push_back(*found);
    }
    return seven;
}

// The house way gets a copy to work on, while the split walks the original list, so both halves
// keep the order of the deal.
cards::CardCombinationData SetByHouseWay(const cards::CardList& seven) {
    cards::CardList sorted = seven;
    const cards::GlobalIdList lowIds =
        cards::CardCombination::HouseWay_GetLowHandCardIndices(sorted);
    cards::CardList low;
    cards::CardList high;
    for (const cards::CardPtr& card : seven)
        (lowIds.Contains(card->GlobalId()) ? low : high).push_back(card);
    return cards::CardCombination::Check(low, high);
}

bool HoldsJoker(const cards::CardList& seven) {
    return std::any_of(seven.begin(), seven.end(),
                       [](const cards::CardPtr& card) { return card->IsJoker(); });
}

std::string Chips(double amount) {
    return shell::CurrencyFormatter::Format(amount, false);
}

std::string OutcomeText(const rules::WinLoseData& result, bool forcedPush) {
    if (forcedPush) return "The dealer had only ace high: a push.";
    switch (result.type) {
        case rules::WinLoseType::PlayerWin:
            return "You won both hands.";
        case rules::WinLoseType::DealerWin:
            return "The dealer won both hands.";
        case rules::WinLoseType::PlayerFoul:
            return "Your hand was foul.";
        // Takes in every type not named above, the push among them.
        default:
            return "Each side won a hand: a push.";
    }
}

// Credits the return and clears the record together: a stop in between
// would pay twice or not at all.
void Credit(engine::Context& context, double amount) {
    engine::KeyValueTransaction transaction(context.Store());
    // A lost round pays nothing, but its record must still be cleared or it would be settled again
    // at the next start.
    if (amount > 0) {
        context.Service<save::GlobalsAccessor>().AddMoneyWithEvent(amount,
                                                                   save::ChipsEarnedType::Gameplay);
    }
    context.Service<save::InterruptedRound>().Clear();
    // When the commit fails the payout and the clearing fail together, so the record stays for
    // another try.
    if (!transaction.Commit()) {
        context.GetLog().Error("Interrupted round: the payout of " +
                               save::InvariantText::FormatDouble(amount) +
                               " could not be saved; the round waits for the next start.");
    }
}

}  // namespace

// Works from the record alone and changes no saved state, so paying is left to the caller. The
// forced push is tested first, because it ends the round before the hands are compared.
InterruptedRoundSettler::Settled InterruptedRoundSettler::Settle(const Record& record) {
    const cards::CardList dealerSeven = CardsOf(record.dealerCards);
    const cards::CardList playerSeven = CardsOf(record.playerCards);
    Settled settled;
    settled.dealer = SetByHouseWay(dealerSeven);
    settled.player = SetByHouseWay(playerSeven);
    const double wager = record.Stake();

    // The face-up table pushes on the dealer's ace-high pai gow; only the
    // Ace-High Bonus can win then.
    if (record.table == rules::PaiGowPlayMode::FaceUp &&
        settled.dealer->highHandType == Type::AceHigh) {
        settled.forcedPush = true;
        const AceHighBonusType aceHighCase = rules::Settlement::AceHighCase(
            settled.player->highHandType, settled.dealer->highHandType, HoldsJoker(dealerSeven));
        const double aceHighReturn = rules::Settlement::SideBetReturn(
            record.aceHighBonusBet,
            cards::CardCombinationData::GetAceHighBonusMultiplier(aceHighCase));
        // The play bet comes back as it was and the Fortune Bonus returns 0. With a play bet of
        // 100 and no Ace-High return, the player gets 100.
        settled.result =
            rules::WinLoseData(record.playBet, 0, aceHighReturn, wager, rules::WinLoseType::Push,
                               Type::None, Type::None, Type::None, aceHighCase);
        return settled;
    }

    // Takes the banker's seat from the record, not from the current setting, so the hands are
    // compared as they would have been when the round was dealt.
    const rules::WinLoseLabelData labels = rules::Settlement::Decide(
        *settled.player, *settled.dealer,
        rules::Settlement::CopyResult(record.table, record.bankerChipPosition));
    // A foul hand loses everything, the Fortune Bonus included, so this returns before the bonus
    // is looked at.
    if (labels.totalWinState == rules::WinLoseType::PlayerFoul) {
        settled.result = rules::WinLoseData(
            0, 0, 0, wager, rules::WinLoseType::PlayerFoul, settled.player->lowHandType,
            settled.player->highHandType, Type::None, AceHighBonusType::None);
        return settled;
    }
    // The bonus check gets its own copy of the list.
    cards::CardList seven = playerSeven;
    const Type fortuneBonusType = cards::CardCombination::CheckFortuneBonus(seven).first;
    const int multiplier = cards::CardCombinationData::GetFortuneBonusMultiplier(fortuneBonusType);
    // The Ace-High return is a flat 0, since on the face-up table a dealer's ace-high hand has
    // already left through the forced push above.
    settled.result = rules::WinLoseData(
        rules::Settlement::PlayReturn(labels.totalWinState, record.playBet, record.table),
        rules::Settlement::SideBetReturn(record.fortuneBonusBet, multiplier), 0, wager,
        labels.totalWinState, settled.player->lowHandType, settled.player->highHandType,
        fortuneBonusType, AceHighBonusType::None);
    return settled;
}

// The full text fills exactly the popup's five lines: the opening, the player's hand, the dealer's
// hand, the outcome and the payment. A further line would not be shown.
std::string InterruptedRoundSettler::Notice(const Settled& settled) {
    const rules::WinLoseData& result = settled.result;
    if (!settled.settledByHouseWay) {
        return "Your last round could not be read back, so it was called off.\n" +
               Chips(result.total) + " of bets returned.";
    }
    std::string text = "Your last round was cut short, so your hand was set by the house way.\n";
    if (settled.player && settled.dealer) {
        text += "You: " + settled.player->Name() + "\nDealer: " + settled.dealer->Name() + "\n";
    }
    text += OutcomeText(result, settled.forcedPush) + "\n";
    text += result.total > 0 ? Chips(result.total) + " paid to your balance." : "Nothing to pay.";
    return text;
}

// Returns the notice to show, or nothing when no round was waiting. A readable record is settled,
// a bare stake is returned, and anything else is cleared without payment.
std::optional<std::string> InterruptedRoundSettler::SettleWaitingRound(engine::Context& context) {
    auto& waiting = context.Service<save::InterruptedRound>();
    const save::InterruptedRound::Reading reading = waiting.Read();
    if (!reading.Present()) return std::nullopt;
    engine::Log& log = context.GetLog();

    if (reading.record) {
        const Settled settled = Settle(*reading.record);
        const rules::WinLoseData& result = settled.result;
        log.Info("Interrupted round settled by the house way: " +
                 std::string(rules::WinLoseTypeName(result.type)) + ", paid " +
                 save::InvariantText::FormatDouble(result.total) + " of a stake of " +
                 save::InvariantText::FormatDouble(result.totalWager));
        Credit(context, result.total);
        // A forced push is left out of the highest bet and the hands-played event. It occurs only
        // on the face-up table, so the banker chip is not affected.
        if (!settled.forcedPush) {
            // The round was played out: it counts as played, as at the table.
            auto& globals = context.Service<save::GlobalsAccessor>();
            const Record& round = *reading.record;
            // The Ace-High bet does not count here: bets of 100, 20 and 10 are compared as 120.
            if (round.playBet + round.fortuneBonusBet > globals.HighestBetPlayed())
                globals.SetHighestBetPlayed(round.playBet + round.fortuneBonusBet);
            context.Service<economy::FirebaseEventCreator>().LogHandsPlayedEvent(
                round.playBet, round.fortuneBonusBet, round.aceHighBonusBet);
            // The banker chip goes to the other seat after every round of the
            // regular table, this one too.
            if (round.table == rules::PaiGowPlayMode::Regular) {
                // Worked out from the seat in the record: a round with the banker at the player
                // leaves the chip at the dealer, and the reverse.
                globals.SetLastBankerChipPosition(round.bankerChipPosition ==
                                                          rules::Settlement::BankerAtPlayer
                                                      ? rules::Settlement::BankerAtDealer
                                                      : rules::Settlement::BankerAtPlayer);
            }
        }
        return Notice(settled);
    }
    if (reading.stake) {
        log.Warning("Interrupted round called off: its stake of " +
                    save::InvariantText::FormatDouble(*reading.stake) + " is returned.");
        Credit(context, *reading.stake);
        // Notice reads only the flag and the total of a round called off, so the hands stay unset.
        Settled voided;
        voided.settledByHouseWay = false;
        voided.result.total = *reading.stake;
        return Notice(voided);
    }
    // Kept aside under its own key by Clear, for support to read.
    Credit(context, 0);
    return "Your last round could not be read back, and neither could its bets.\n"
           "It has been kept for support to look into.";
}

// The round is settled even without a popup; the player then simply gets no notice.
void InterruptedRoundSettler::Awake() {
    const std::optional<std::string> notice = SettleWaitingRound(context());
    if (notice && popup != nullptr) popup->Show(*notice);
}

}  // namespace paigow::table
