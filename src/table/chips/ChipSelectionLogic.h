#pragma once

#include <cstdint>
#include <map>
#include <string_view>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Event.h"
#include "engine/NodeRef.h"
#include "engine/SequenceScheduler.h"
#include "engine/Vector3.h"
#include "rules/WinLoseData.h"
#include "table/chips/BetHolder.h"
#include "table/chips/ChipContainerObject.h"
#include "table/chips/IChipSelectionLogic.h"
#include "table/chips/SpotArray.h"

namespace paigow::table {

class ChipGameModule;
class ChipStackHolder;

// The bookkeeper of every chip object on the table: it flies chips from the
// picker onto the bet spots and back, lays the bets out again after a round
// (rebet, doubled or at the opening of the table) and runs the payout: lost
// chips go to the dealer, winnings come from the dealer, and everything goes
// back to the player before betting opens again.
class ChipSelectionLogic : public engine::Behaviour, public IChipSelectionLogic {
public:
    enum class StackState : std::int32_t {
        Hand = 0,
        Play = 1,
        FortuneBonusBet = 2,
        Dealer = 3,
        AceHighBonusBet = 4,
    };

    struct Shared {
        ChipSelectionLogic* instance = nullptr;
        // The reset a pending manual rebet makes on the first chip press.
        engine::ListenerHandle pendingRebetReset;

        // The payout is over; betting is open again.
        engine::Event<> OnPayoutHandled;
        // Automatic rebet is off: the spots wait for the player's first chip.
        engine::Event<> OnPrepareRebet;
        // Runs the rebet rule.
        engine::Event<> OnTriggerRebetControl;
        engine::Event<> OnWinsStacked;
        engine::Event<> OnCheckForSpecialDeal;
    };

    // Stack geometry, in the local space of a spot's stack area.
    static constexpr float verticalChipStackOffset = -30;
    static constexpr float verticalChipOffset = 7;
    static constexpr int totalChipsPerStack = 10;
    static constexpr float stackDistanceToEachOther = 30;
    static constexpr int chipsPerSlide = 5;
    static constexpr float nonExtendedChipOffset = 87.5f;
    static constexpr float extendedChipOffset = 110;
    static constexpr float chipBetScale = 0.5f;
    // The most chip objects one bet or one win is laid out with. A stack shows
    // ten at most, and a damaged save must not make millions of objects.
    static constexpr std::size_t maxChipsPerLayout = 200;
    // How close a chip must be to its target to count as arrived.
    static constexpr float arrivalDistance = 0.1f;
    // From this many hands on, a player in the EU who was never asked is
    // asked for privacy consent after a payout.
    static constexpr int ConsentPromptPlayedHands = 250;

    // The durations at normal game speed.
    static constexpr float baseFadeDuration = 0.2f;
    static constexpr float baseMoveDuration = 0.4f;
    static constexpr float baseWaitTimeExtraLarge = 1.5f;
    static constexpr float baseWaitTimeLarge = 1;
    static constexpr float baseWaitTimeMedium = 0.5f;
    static constexpr float baseWaitTimeSmall = 0.3f;
    static constexpr float baseWaitTimeExtraSmall = 0.05f;

    // Height of chip k of a stack: from the eleventh on, at the tenth's height.
    static constexpr float StackHeight(std::size_t k) {
        const std::size_t capped = k < totalChipsPerStack - 1 ? k : totalChipsPerStack - 1;
        return verticalChipStackOffset + verticalChipOffset * static_cast<float>(capped);
    }
    static StackState StateOf(BetHolder::Type type);

    ChipContainerObject chipContainerObject = ChipContainerObject::Load();
    std::map<double, ChipStackHolder*> chipHandStacks;

    // What the bookkeeper keeps for each bet spot.
    struct Spot {
        // The spot's stack area, set by the builder.
        engine::NodeRef area;
        // The chips lying on the spot, bottom first.
        std::vector<ChipGameModule*> chips;
        // The winnings stacked beside them during the payout.
        std::vector<ChipGameModule*> rewards;
        // The spot's part of the payout is done.
        bool stacked = false;
        // The bet as it was when the round ended, for the rebet.
        double localBet = 0;
    };
    SpotArray<Spot> spots;

    // The other screen areas, set by the builder.
    engine::NodeRef dealer;
    engine::NodeRef upperBackTransition;
    engine::NodeRef lowerBackTransition;
    engine::NodeRef leftArrow;
    engine::NodeRef rightArrow;
    engine::NodeRef leftLowerArrow;
    engine::NodeRef rightLowerArrow;
    engine::NodeRef availableChipSet;

    float fadeDuration = baseFadeDuration;
    float moveDuration = baseMoveDuration;
    float waitTimeExtraLarge = baseWaitTimeExtraLarge;
    float waitTimeLarge = baseWaitTimeLarge;
    float waitTimeMedium = baseWaitTimeMedium;
    float waitTimeSmall = baseWaitTimeSmall;
    float waitTimeExtraSmall = baseWaitTimeExtraSmall;
    engine::Vector3 chipBetSize{chipBetScale, chipBetScale, chipBetScale};

    // Flies a chip of that denomination from the picker onto the active spot.
    void InstructStackToMoveChip(double denomination);
    double RemoveLastChipFromStack(BetHolder::Type type) override;
    void HandlePayout(const rules::WinLoseData& data);
    void RebetControl();
    // Neither lays anything out while a round has the bets locked.
    void Rebet();
    void X2Bet();
    // Drops a pending manual-rebet reset: doubling keeps the bets.
    static void CancelPendingRebetReset(engine::Context& context);
    void SetStartBet();
    // Flies chips of the listed denominations from the picker to a spot.
    engine::Sequence MoveChangeListTo(std::vector<double> list, BetHolder::Type type,
                                      bool fromHand);
    // Sends every chip of the list back to its picker stack and empties it.
    void MoveWholeStackToPlayer(std::vector<ChipGameModule*>& list);
    std::vector<ChipGameModule*>& GetCurrentChipList();
    std::vector<ChipGameModule*>& ChipList(BetHolder::Type type);
    std::vector<ChipGameModule*>& RewardList(BetHolder::Type type);
    engine::Node* StackArea(BetHolder::Type type) const;
    void SetWaitTimes();

    // The sum of the chips lying on a spot (its winnings not counted).
    double StackValue(BetHolder::Type type);
    // The picker stack of a denomination, or null.
    ChipStackHolder* HandStack(double denomination) const;
    // The area a chip leaves from or flies to when its picker stack is not on
    // the slide shown: the arrow on that side, upper or lower with the picker.
    engine::Node* ArrowArea(bool earlierSlide) const;
    // Which slide of the picker a denomination sits on; -1 for the chips the
    // picker never shows.
    static int SlideOf(double denomination);
    // Its place on that slide, 0..4.
    static int PlaceOnSlide(double denomination);

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    struct SpotPayout {
        BetHolder::Type type;
        double bet;
        double paid;
    };

    engine::Sequence PayoutSequence(rules::WinLoseData data);
    engine::Sequence LostSequence(BetHolder::Type type);
    engine::Sequence RewardSequence(SpotPayout spot);
    engine::Sequence WatchPlayReward(double lastDenomination);
    void StartLayout(double amount, BetHolder::Type type);
    // The chips of an amount, largest first, no more than maxChipsPerLayout.
    std::vector<double> ChipsFor(double amount) const;
    void PayoutReaction(const rules::WinLoseData& data);
    void ShowNotEnoughCredits();
    void AskForPrivacyConsent();
    void MarkStacked(BetHolder::Type type);
    bool AllStacked() const;
    double LocalBets() const;
    double Money() const;

    // What an unknown spot type reads: always empty.
    std::vector<ChipGameModule*> unknownSpotChips;
    engine::SequenceHandle payoutSequence;
    engine::SubscriptionSet subscriptions;
};

}  // namespace paigow::table
