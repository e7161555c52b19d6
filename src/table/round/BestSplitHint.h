#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Behaviour.h"
#include "engine/Event.h"
#include "rules/SettingOdds.h"

namespace paigow::engine {
class Node;
}

namespace paigow::table {

class Hand;
class SettingOddsJob;

// The "Show best split" hint of the options: once the player's cards are up
// and theirs to set, the odds of every way to set them are counted on a
// worker thread; when the count is in, the two low-hand cards of the best
// setting are marked and a small panel shows its chances to win, push and
// lose beside the house way's. The count is dropped when the round moves on
// first: the split, a new deal, the end of the round or leaving the table.
//
// At the regular table the dealer's cards are still down, so the count runs
// over every hand the other 46 cards make, with the copies going to the seat
// of the banker chip. At the face-up table the dealer's hand is on show, and
// the count is made against those seven cards.
class BestSplitHint : public engine::Behaviour {
public:
    static constexpr std::string_view NodeName = "BestSplitHint";
    static constexpr std::string_view PanelName = "BestSplitPanel";
    static constexpr std::string_view BestTextName = "BestSplitText";
    static constexpr std::string_view HouseWayTextName = "BestSplitHouseWayText";
    // "BestSplitMark0" and "BestSplitMark1", over the best low-hand cards.
    static constexpr std::string_view MarkName = "BestSplitMark";
    static constexpr std::string_view MarkText = "BEST LOW";
    static constexpr std::string_view BestTitle = "Best split";
    static constexpr std::string_view HouseWayTitle = "House way";
    static constexpr std::string_view HouseWayIsBestText = "The house way is the best split";
    // The count leaves the main thread a core of its own.
    static constexpr unsigned MaxCountingThreads = 4;

    // The hint, hidden, on the table, for the player's hand; dealerHand is
    // counted against at the face-up table.
    static BestSplitHint& Build(engine::Node& table, Hand& playerHand, Hand& dealerHand);

    // "47.1%": a share of 1 to one decimal, whatever the system's language.
    static std::string Percent(double share);
    // "Best split: W 47.1%  P 12.0%  L 40.9%".
    static std::string OddsLine(std::string_view title, const rules::SettingOdds::Setting& setting);
    // The setting the hint names: the first of the count, or the house way
    // when it does as well, so that equal settings never read as two.
    static const rules::SettingOdds::Setting* Best(const rules::SettingOdds::Result& result);

    // A count runs for this round's cards.
    bool Counting() const;
    // A thread, cancelled or not, has yet to hand its count back.
    bool WorkerBusy() const;
    // How many counts this visit to the table has started.
    int CountsStarted() const { return countsStarted; }
    // The setting shown, while the hint is up.
    const std::optional<rules::SettingOdds::Setting>& ShownSetting() const { return shown; }

    // Raised when the hint comes up.
    engine::Event<> OnShown;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void PlayerMaySet();
    void ShowResult(const rules::SettingOdds::Result& result);
    // Cancels a count still running and takes the hint down.
    void MoveOn();
    void MarkCard(engine::Node& mark, std::int32_t globalId);

    Hand* playerHand = nullptr;
    Hand* dealerHand = nullptr;
    engine::Node* panel = nullptr;
    engine::Node* bestText = nullptr;
    engine::Node* houseWayText = nullptr;
    std::array<engine::Node*, 2> marks{};
    std::unique_ptr<SettingOddsJob> job;
    std::optional<rules::SettingOdds::Setting> shown;
    int countsStarted = 0;
    engine::SubscriptionSet subscriptions;
};

}  // namespace paigow::table
