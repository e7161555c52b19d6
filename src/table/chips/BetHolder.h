#pragma once

#include <cstdint>
#include <string_view>

#include "engine/Behaviour.h"
#include "engine/Event.h"
#include "engine/SequenceScheduler.h"

namespace paigow::engine {
class Node;
}

namespace paigow::rules {
struct WinLoseData;
}

namespace paigow::table {

// A bet spot on the table: the play bet and the two side bets each have one.
// It shows the spot's stored bet, marks itself when it is the spot chips go
// to, and after a round counts its bet up or down to what it paid.
class BetHolder : public engine::Behaviour {
public:
    enum class Type : std::int32_t {
        Play = 0,
        FortuneBonus = 1,
        AceHighBonus = 2,
    };

    struct Shared {
        // A spot, or a chip lying on it, was tapped.
        engine::Event<Type> OnBetHolderPressed;
        // The play spot marked itself active when the table opened.
        engine::Event<> OnInitialBetHolderPress;
        // The spots re-mark the active one.
        engine::Event<> OnActivateActivityMask;
    };

    static constexpr std::string_view winColor = "#1CFD37";
    static constexpr std::string_view loseColor = "#FC3B1B";
    static constexpr std::string_view pushColor = "#26C2F6";
    static constexpr std::string_view arrowSprite = " <sprite=0 tint> ";
    static constexpr float holderMinWidth = 140;
    static constexpr float countDuration = 1;
    // The label is fitted to its height; a character takes about this share of it.
    static constexpr float characterWidthPerHeight = 0.55f;

    Type type = Type::Play;
    // The amount shown, and the frame around it.
    engine::Node* value = nullptr;
    engine::Node* holderRect = nullptr;
    // The touch area.
    engine::Node* button = nullptr;
    // Marks the active spot.
    engine::Node* activityMask = nullptr;
    engine::SequenceHandle counter;

    // What the round's result returns on a spot, stake included.
    static double Paid(const rules::WinLoseData& data, Type spot);

    void SetValue(double amount);
    void ChipCounting(double bet, double winLose);
    void ButtonPressed();
    void SetHolderWidth(bool force);

    // Whether this spot is offered at the current table.
    bool IsShownAtTable() const;
    // The width the amount needs.
    float TextWidth() const;

protected:
    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    engine::Sequence CountRoutine(double bet, double difference, double paid,
                                  std::string_view colour);
    void OnWinLose(const rules::WinLoseData& data);
    void ShowMask(bool shown);
    void MarkActive();
    void RefreshValue();
    double StoredBet() const;

    engine::SubscriptionSet subscriptions;
    engine::ScopedSubscription buttonClick;
};

}  // namespace paigow::table
