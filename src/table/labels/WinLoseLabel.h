#pragma once

#include <string>
#include <string_view>

#include "engine/Behaviour.h"
#include "engine/Event.h"
#include "engine/SequenceScheduler.h"
#include "rules/WinLoseLabelData.h"

namespace paigow::engine {
class Node;
}

namespace paigow::table {

// One result label after the showdown: each hand's winner on the player's
// and on the dealer's side, and the round's total.
class WinLoseLabel : public engine::Behaviour {
public:
    enum class LabelType {
        PlayerLow = 0,
        PlayerHigh = 1,
        DealerLow = 2,
        DealerHigh = 3,
        Total = 4
    };

    static constexpr float FadeTime = 0.3f;

    static constexpr std::string_view WinnerText = "WINNER";
    static constexpr std::string_view BankerCopyText = "COPY (Banker)";
    static constexpr std::string_view CopyText = "COPY";
    static constexpr std::string_view FoulText = "FOUL";
    static constexpr std::string_view PushText = "PUSH";
    static constexpr std::string_view BankerWinsText = "BANKER WINS";
    static constexpr std::string_view YouWinText = "YOU WIN";
    static constexpr std::string_view DealerWinsText = "DEALER WINS";
    static constexpr std::string_view AceHighPaiGowText = "ACE-HIGH PAI GOW";

    void ShowLabels(const rules::WinLoseLabelData& data);
    void ShowForcedPushLabels();
    void ShowText(std::string_view value, std::string_view colour);
    void Hide();

    // Set by the layout.
    LabelType labelType = LabelType::Total;
    engine::Node* text = nullptr;  // this label's own node unless set
    std::string winColor = "#1CFD37";
    std::string loseColor = "#FC3B1B";
    std::string pushColor = "#26C2F6";

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Node& Label() const;
    float FadeDuration() const;
    void StopFades();
    // One hand's result seen from this label's side.
    void ShowHandResult(rules::WinLoseType result, bool dealerSide);
    void ShowTotal(const rules::WinLoseLabelData& data);

    engine::SequenceHandle fade;
    engine::SubscriptionSet subscriptions;
};

}  // namespace paigow::table
