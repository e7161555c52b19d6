#pragma once

#include <optional>
#include <string>

#include "cards/CardCombinationData.h"
#include "engine/Behaviour.h"
#include "rules/WinLoseData.h"
#include "save/InterruptedRoundRecord.h"

namespace paigow::engine {
class Context;
}

namespace paigow::table {

class InterruptedRoundPopup;

// Settles the round that the last run dealt and never paid: the game was
// killed, crashed or its window was closed between the deal and the payout.
// It runs when the table opens, before the chips are laid out, as a casino
// settles an interrupted hand: the player's seven cards are set by the house
// way, the dealer's as they were dealt (by the house way too), and the round
// is settled by the table's rules with the bets of that round. The payout is
// credited and the record cleared in one store transaction, then the player
// is told in a short dialogue.
//
// A record that cannot be read is never a silent loss: when its bets still
// read, the round is called off and the stake returned (a round the house
// cannot show is void); when not even they read, the text is kept aside and
// logged for support, and the player is told.
class InterruptedRoundSettler : public engine::Behaviour {
public:
    // How a waiting round was settled.
    struct Settled {
        rules::WinLoseData result;
        // False for a round called off: its stake came back as it was.
        bool settledByHouseWay = true;
        bool forcedPush = false;
        std::optional<cards::CardCombinationData> player;
        std::optional<cards::CardCombinationData> dealer;
    };

    // The round settled by the house way: what each bet returns, as the table
    // would have paid it.
    static Settled Settle(const save::InterruptedRoundRecord& record);

    // Settles and credits a waiting round, clears it and answers what the
    // player is to be told; nothing when no round waited.
    static std::optional<std::string> SettleWaitingRound(engine::Context& context);

    // What the dialogue says about a settled round.
    static std::string Notice(const Settled& settled);

    // Set by the layout; shows the notice.
    InterruptedRoundPopup* popup = nullptr;

protected:
    void Awake() override;
};

}  // namespace paigow::table
