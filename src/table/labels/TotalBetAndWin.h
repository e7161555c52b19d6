#pragma once

#include <string>
#include <string_view>

#include "engine/Behaviour.h"
#include "engine/Event.h"
#include "engine/SequenceScheduler.h"
#include "rules/WinLoseData.h"

namespace paigow::engine {
class Node;
}

namespace paigow::table {

// The sum of the three bets, and after a round its count to what came back.
class TotalBetAndWin : public engine::Behaviour {
public:
    static constexpr float CountDuration = 1.0f;

    // The play bet plus both side bets as the table reads them.
    double TotalBet() const;
    void SetValue(double amount);
    void ChipCounting(double bet, double paid);

    // Set by the layout.
    engine::Node* value = nullptr;  // this object's own node unless set
    engine::SequenceHandle counter;
    std::string arrowSprite = " <sprite=0 tint> ";
    std::string winColor = "#1CFD37";
    std::string loseColor = "#FC3B1B";
    std::string pushColor = "#26C2F6";

protected:
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

private:
    engine::Node& Value() const;
    void ShowTotalBet();
    void StopCounting();
    engine::Sequence Count(double bet, double paid, std::string colour, float difference);

    engine::SubscriptionSet subscriptions;
};

}  // namespace paigow::table
