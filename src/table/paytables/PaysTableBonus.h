#pragma once

#include <vector>

#include "engine/Color.h"
#include "engine/Event.h"
#include "table/paytables/PressAndHoldPopupButton.h"

namespace paigow::engine {
class Context;
class Node;
}  // namespace paigow::engine

namespace paigow::rules {
struct WinLoseData;
}

namespace paigow::table {

class PaytableElement;

// The small pay table on the table screen. It shows the side bet of the table
// being played, marks the row that won after the settlement until the next
// round begins, and opens the large pay table while the player holds it.
class PaysTableBonus : public PressAndHoldPopupButton {
public:
    static constexpr const char* FortuneBonusHeadline = "Fortune Bonus Pays";
    static constexpr const char* AceHighBonusHeadline = "Ace High Bonus Pays";

    struct Shared {
        // A Fortune Bonus bet was settled: the player's hand lights the winning cards.
        engine::Event<> OnHighlightFortuneBonus;
        engine::Event<> OnHighlightAceHighBonus;
    };

    // The rows' colour at rest and when marked.
    engine::Color baseColor;
    engine::Color highlightColor;
    engine::Node* headline = nullptr;
    std::vector<PaytableElement*> fortuneBonusElements;
    std::vector<PaytableElement*> aceHighElements;
    engine::Node* fortunePays = nullptr;
    engine::Node* aceHighPays = nullptr;

    // Makes the highlight event reachable as IPaysTableBonus (the player's hand
    // listens through it); does nothing when it is there already.
    static void ProvideTo(engine::Context& context);

    // Shows the panel, headline and rows of the table being played.
    void Init();
    void SetAllToBase();
    void HighlightCombination(const rules::WinLoseData& data);
    void ShowPopup() override;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    class Events;

    bool FaceUpTable() const;

    engine::SubscriptionSet subscriptions;
};

}  // namespace paigow::table
