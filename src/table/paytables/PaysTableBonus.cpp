/*
 * Runs the small pay table: it shows the rows of the game being played, marks the winning row
 * after a settlement and opens the large table on request. BetHandler's result event leads to
 * HighlightCombination, which colours a row and raises the shared highlight event. A changed side
 * bet or a press of the deal, chip or double-bet controls leads back to SetAllToBase. The
 * highlight events live in the context's shared state, not in this object, so others can subscribe
 * before it wakes.
 */
#include "table/paytables/PaysTableBonus.h"

#include <memory>

#include "cards/CardCombinationData.h"
#include "engine/Node.h"
#include "rules/PaiGowPlayMode.h"
#include "rules/WinLoseData.h"
#include "save/GlobalsAccessor.h"
#include "table/chips/ChipNavigation.h"
#include "table/chips/X2Button.h"
#include "table/controls/DealButton.h"
#include "table/paytables/IPaysTableBonus.h"
#include "table/paytables/PaytableElement.h"
#include "table/paytables/PaytablePopup.h"
#include "table/round/BetHandler.h"

namespace paigow::table {

// Passes on the shared event through the interface. It keeps a reference to the shared state,
// which has to outlive it.
class PaysTableBonus::Events final : public IPaysTableBonus {
public:
    explicit Events(engine::Context& context) : shared(context.Shared<PaysTableBonus>()) {}
    engine::Event<>& OnHighlightFortuneBonus() override { return shared.OnHighlightFortuneBonus; }

private:
    PaysTableBonus::Shared& shared;
};

namespace {
void SetBonusShown(engine::Node* node, bool shown) {
    if (node != nullptr) node->SetActive(shown);
}

void ShowRows(const std::vector<PaytableElement*>& rows, bool shown) {
    for (PaytableElement* row : rows) {
        if (row != nullptr) row->node().SetActive(shown);
    }
}

// Skips empty entries and returns the first match, or null if no row fits, as with a hand that
// wins nothing.
template <typename Matches>
PaytableElement* FirstRow(const std::vector<PaytableElement*>& rows, Matches matches) {
    for (PaytableElement* row : rows) {
        if (row != nullptr && matches(*row)) return row;
    }
    return nullptr;
}
}  // namespace

void PaysTableBonus::ProvideTo(engine::Context& context) {
    // Called both by the builder and by Awake; the check keeps the first provider in place.
    if (context.Find<IPaysTableBonus>() == nullptr)
        context.Provide<IPaysTableBonus>(std::make_unique<Events>(context));
}

bool PaysTableBonus::FaceUpTable() const {
    return context().Service<save::GlobalsAccessor>().IsFaceUpPaiGowPoker();
}

void PaysTableBonus::Awake() {
    ProvideTo(context());
    Init();
    SetAllToBase();
}

// Hides both panels before showing one, so the call can be repeated after a change of game. Panels
// or a headline that were not linked are skipped.
void PaysTableBonus::Init() {
    SetBonusShown(fortunePays, false);
    SetBonusShown(aceHighPays, false);
    const bool faceUp = FaceUpTable();
    SetBonusShown(faceUp ? aceHighPays : fortunePays, true);
    if (headline != nullptr)
        headline->SetText(faceUp ? AceHighBonusHeadline : FortuneBonusHeadline);
    ShowRows(fortuneBonusElements, !faceUp);
    ShowRows(aceHighElements, faceUp);
}

void PaysTableBonus::SetAllToBase() {
    for (const auto* rows : {&fortuneBonusElements, &aceHighElements}) {
        for (PaytableElement* row : *rows) {
            if (row != nullptr) row->SetState(false, baseColor);
        }
    }
}

void PaysTableBonus::OnEnable() {
    BetHandler::Shared& bets = shared<BetHandler>();
    subscriptions.Add(bets.OnWinLose,
                      [this](const rules::WinLoseData& data) { HighlightCombination(data); });
    auto toBase = [this] { SetAllToBase(); };
    auto betChanged = [this](double) { SetAllToBase(); };
    // The game is read when the object is enabled, so a later change of game takes effect here
    // only after it is disabled and enabled again.
    if (FaceUpTable()) {
        subscriptions.Add(bets.OnAceHighBonusBetChanged, betChanged);
    } else {
        subscriptions.Add(bets.OnFortuneBonusBetChanged, betChanged);
    }
    subscriptions.Add(shared<DealButton>().OnPressed, toBase);
    subscriptions.Add(shared<ChipNavigation>().OnPressed, toBase);
    subscriptions.Add(shared<X2Button>().OnPressed, toBase);
}

void PaysTableBonus::OnDisable() {
    // The handlers capture this, so they must be gone while the object is disabled; otherwise the
    // next OnEnable would add them a second time.
    subscriptions.Clear();
    PressAndHoldPopupButton::OnDisable();
}

void PaysTableBonus::HighlightCombination(const rules::WinLoseData& data) {
    using Data = cards::CardCombinationData;
    // The rows are compared with the normalized type, not with the raw result.
    const auto won = Data::CombiTypeNormalizer(data.fortuneBonusType);
    PaytableElement* fortuneRow = FirstRow(
        fortuneBonusElements, [won](const PaytableElement& row) { return row.combiType == won; });
    PaytableElement* aceHighRow = FirstRow(aceHighElements, [&data](const PaytableElement& row) {
        return row.aceHighBonusType == data.aceHighBonusType;
    });
    // Each side bet reads 0 at the table that does not offer it.
    const BetHandler bets(context());
    Shared& events = shared<PaysTableBonus>();
    // The bet decides, not the row: with a bet but no matching row nothing is coloured, yet the
    // event is still raised. Without a bet even a matching row stays unmarked.
    if (bets.FortuneBonusBet() > 0) {
        if (fortuneRow != nullptr) fortuneRow->SetState(true, highlightColor);
        events.OnHighlightFortuneBonus.Raise();
    }
    if (bets.AceHighBonusBet() > 0) {
        if (aceHighRow != nullptr) aceHighRow->SetState(true, highlightColor);
        events.OnHighlightAceHighBonus.Raise();
    }
}

void PaysTableBonus::ShowPopup() {
    if (paytablePopup == nullptr) return;
    // The large table follows the selected game, so it opens on the same side bet as the small
    // one.
    switch (context().Service<save::GlobalsAccessor>().SelectedTable()) {
        case rules::PaiGowPlayMode::Regular:
            paytablePopup->ShowFortuneBonusTable();
            break;
        case rules::PaiGowPlayMode::FaceUp:
            paytablePopup->ShowAceHighBonusTable();
            break;
    }
}

}  // namespace paigow::table
