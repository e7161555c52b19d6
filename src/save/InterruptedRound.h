#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/Event.h"
#include "save/InterruptedRoundRecord.h"

namespace paigow::engine {
class Context;
}

namespace paigow::save {

// The round whose stake has been taken and whose payout has not been
// credited yet. It is written in the same store transaction as the debit at
// the deal and cleared in the same transaction as the credit of the payout,
// so a game that stops in between (killed, crashed, window closed) finds it
// at the next start and settles it instead of losing the stake.
//
// The record is kept on this device only (never in the cloud save): the
// cards were dealt here. Reached as context.Service<save::InterruptedRound>().
class InterruptedRound {
public:
    // Device-only key of the record.
    static constexpr std::string_view Key = "InterruptedRound";
    // Where a record that could not be read at all is kept for support once
    // it has been taken off the table's way.
    static constexpr std::string_view DamagedKey = "InterruptedRoundDamaged";

    // What a stored record tells.
    struct Reading {
        // The whole round: it can be settled.
        std::optional<InterruptedRoundRecord> record;
        // A damaged record whose bets can still be read: the stake it took.
        std::optional<double> stake;
        // The stored text, for the log when the record is damaged.
        std::string text;
        bool Present() const { return !text.empty(); }
    };

    explicit InterruptedRound(engine::Context& context);

    // A dealt round waits to be credited: its stake has left the balance and
    // its payout has not come back. Anything that would write a balance over
    // the local one, or start the round over, must leave it be until this is
    // false again (OnCleared says when).
    bool IsWaitingForCredit() const;

    // The stored record; a damaged one is logged and read as far as it goes.
    Reading Read() const;
    // Stores the round; call it inside the transaction that takes the stake.
    void Write(const InterruptedRoundRecord& record);
    // Removes the record; call it inside the transaction that credits the
    // payout. A damaged text is kept under DamagedKey. OnCleared is raised
    // when there was a record.
    void Clear();

    // After the record has been removed: the dealt round is settled.
    engine::Event<> OnCleared;

    // The record's text: "v=1;table=0;banker=0;play=100;fortune=0;acehigh=0;
    // dealer=id,…;player=id,…" with amounts in invariant text.
    static std::string Format(const InterruptedRoundRecord& record);
    // Nothing unless every field is there once, well formed and in range:
    // a known table, finite amounts of zero or more, seven card ids 0..52 per
    // hand and no card twice.
    static std::optional<InterruptedRoundRecord> Parse(std::string_view text);
    // The stake of a record whose cards cannot be read, when its three bets can.
    static std::optional<double> ParseStake(std::string_view text);

private:
    engine::Context& context;
};

}  // namespace paigow::save
