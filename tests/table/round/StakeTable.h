#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Event.h"
#include "rules/WinLoseData.h"
#include "shell/ILoadingScreenLoader.h"
#include "table/TableScreen.h"
#include "table/chips/BetHolder.h"

namespace paigow::engine {
class Node;
}

namespace paigow::table::test {

// Where a round stands, as the table announces it: from the accepted press of
// deal the picker folds, from the deal the cards are out, from the split the
// hands are shown down, from the result the chips fly in the payout, and when
// the payout is over betting opens again.
enum class RoundStage { Betting, PickerFolding, CardsOut, ShowingDown, PayingOut };

const char* NameOf(RoundStage stage);
std::ostream& operator<<(std::ostream& out, RoundStage stage);

// What is staked on the table as the player sees it: the bets of the play
// spot and of the table's side spot, the chips lying on them, and the balance.
struct StakeView {
    double play = 0;
    double side = 0;
    std::vector<double> playChips;
    std::vector<double> sideChips;
    double balance = 0;

    friend bool operator==(const StakeView&, const StakeView&) = default;
};
void PrintTo(const StakeView& view, std::ostream* out);

// The table screen with a watch on the money of each round: every debit, the
// lowest balance ever written, the stake as it lay when the round was dealt
// and when its result came, and each result. The scene switch is a recording
// fake, so a back key that would leave the table is seen, and the table stays.
class StakeTable {
public:
    struct Debit {
        double amount;
        int frame;
    };
    struct Leave {
        shell::ILoadingScreenLoader::LoadTarget target;
        RoundStage during;
        int frame;
    };

    explicit StakeTable(TableScreen::Options options = {});

private:
    struct RecordingLoader final : shell::ILoadingScreenLoader {
        void GoTo(LoadTarget target) override;
        StakeTable* table = nullptr;
    };
    RecordingLoader loader;

public:
    TableScreen screen;

    engine::HeadlessDriver& Driver() { return screen.driver; }
    save::GlobalsAccessor& Globals() { return screen.Globals(); }

    // Loads the table and lets the opening lay-out of the bets land.
    void Open();
    // Taps the control as a finger would: a control that is hidden, covered
    // or not interactable does not take the tap, and the frame just passes.
    // Returns whether the control took the tap.
    bool TryTap(std::string_view nameOrPath);
    bool TryTap(const engine::Node* node);
    // Steps one frame.
    void Step();
    // Steps one frame with the back key pressed.
    void PressBack();

    // The side spot of the table: the Fortune Bonus at the regular table,
    // the Ace-High Bonus at the face-up one.
    BetHolder::Type SideSpot() const;
    static std::string SpotButton(BetHolder::Type spot);
    // The topmost chip lying on the spot (its winnings included); null when none does.
    const engine::Node* TopChipOn(BetHolder::Type spot) const;
    // The chips lying on the spot, bottom first, winnings included.
    std::vector<double> ChipsOn(BetHolder::Type spot) const;
    StakeView Stake();

    RoundStage stage = RoundStage::Betting;
    // Frames stepped through Step, TryTap and PressBack since the table opened.
    int frame = 0;
    double lowestBalance = 0;
    std::vector<Debit> debits;
    std::vector<Leave> leaves;
    // The stake as it lay when the round was dealt, before the debit.
    std::optional<StakeView> stakeAtDeal;
    // The stake as it lay when the result was announced, before the credit.
    std::optional<StakeView> stakeAtResult;
    std::vector<rules::WinLoseData> results;

private:
    rules::PaiGowPlayMode table;
    engine::SubscriptionSet listeners;
};

}  // namespace paigow::table::test
