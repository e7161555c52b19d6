/*
 * Turns the round's results into one coloured text, chosen by the label's own labelType, and fades
 * it in and out. ShowLabels sends the low or high result to ShowHandResult, or the whole data to
 * ShowTotal, and a forced push has its own path. They all end in ShowText or Hide, which share one
 * fade handle so that a new fade replaces the running one. The deal, chip and navigation events
 * hide the label again.
 */
#include "table/labels/WinLoseLabel.h"

#include "engine/Node.h"
#include "table/chips/ChipGameModule.h"
#include "table/chips/ChipNavigation.h"
#include "table/chips/IX2ButtonEvents.h"
#include "table/controls/DealButton.h"
#include "shell/GameSpeed.h"
#include "table/labels/AlphaFade.h"
#include "table/round/BetHandler.h"

namespace paigow::table {

engine::Node& WinLoseLabel::Label() const {
    return text != nullptr ? *text : node();
}

float WinLoseLabel::FadeDuration() const {
    return shell::GameSpeed(context()).GetAnimationTime(FadeTime);
}

void WinLoseLabel::Awake() {
    // Begins transparent, which also keeps Hide from starting a fade before a text has been shown.
    Label().SetAlpha(0);
}

void WinLoseLabel::OnEnable() {
    subscriptions.Clear();
    auto& bets = shared<BetHandler>();
    subscriptions.Add(bets.OnWinLoseLabels,
                      [this](const rules::WinLoseLabelData& data) { ShowLabels(data); });
    subscriptions.Add(bets.OnWinLoseForcedPush, [this] { ShowForcedPushLabels(); });
    auto& deal = shared<DealButton>();
    subscriptions.Add(deal.OnPressed, [this] { Hide(); });
    subscriptions.Add(shared<ChipNavigation>().OnPressed, [this] { Hide(); });
    subscriptions.Add(deal.OnPrepareForNextRound, [this] { Hide(); });
    // This event source is optional; without it the other subscriptions still hide the label.
    if (auto* x2 = context().Find<IX2ButtonEvents>()) {
        subscriptions.Add(x2->OnPressed(), [this] { Hide(); });
    }
    subscriptions.Add(shared<ChipGameModule>().OnAnyChipPressed, [this] { Hide(); });
}

void WinLoseLabel::OnDisable() {
    subscriptions.Clear();
}

void WinLoseLabel::ShowLabels(const rules::WinLoseLabelData& data) {
    switch (labelType) {
        case LabelType::PlayerLow:
            ShowHandResult(data.lowType, false);
            return;
        case LabelType::PlayerHigh:
            ShowHandResult(data.highType, false);
            return;
        case LabelType::DealerLow:
            ShowHandResult(data.lowType, true);
            return;
        case LabelType::DealerHigh:
            ShowHandResult(data.highType, true);
            return;
        case LabelType::Total:
            ShowTotal(data);
            return;
    }
}

// One result is read from both seats. For a PlayerCopyWin the player's label says BankerCopyText
// in the win colour and the dealer's says CopyText in the losing colour; a PlayerWin marks the
// player's label as winner and hides the dealer's.
void WinLoseLabel::ShowHandResult(rules::WinLoseType result, bool dealerSide) {
    // The winner of the hand, and the copy from the seat that held the banker
    // chip (a win) or from the other seat (a loss).
    const rules::WinLoseType won =
        dealerSide ? rules::WinLoseType::DealerWin : rules::WinLoseType::PlayerWin;
    const rules::WinLoseType copyWon =
        dealerSide ? rules::WinLoseType::DealerCopyWin : rules::WinLoseType::PlayerCopyWin;
    const rules::WinLoseType copyLost =
        dealerSide ? rules::WinLoseType::PlayerCopyWin : rules::WinLoseType::DealerCopyWin;
    if (result == won) {
        ShowText(WinnerText, winColor);
    } else if (result == copyWon) {
        ShowText(BankerCopyText, winColor);
    } else if (result == copyLost) {
        ShowText(CopyText, loseColor);
    } else {
        Hide();
    }
}

void WinLoseLabel::ShowTotal(const rules::WinLoseLabelData& data) {
    const auto eitherHand = [&data](rules::WinLoseType type) {
        return data.lowType == type || data.highType == type;
    };
    switch (data.totalWinState) {
        case rules::WinLoseType::PlayerFoul:
            ShowText(FoulText, loseColor);
            return;
        case rules::WinLoseType::Push:
            ShowText(PushText, pushColor);
            return;
        case rules::WinLoseType::PlayerWin:
            // A win that includes a copied hand is announced as the banker's: PlayerWin with
            // PlayerCopyWin on either hand gives BankerWinsText, otherwise YouWinText.
            ShowText(eitherHand(rules::WinLoseType::PlayerCopyWin) ? BankerWinsText : YouWinText,
                     winColor);
            return;
        case rules::WinLoseType::DealerWin:
            ShowText(
                eitherHand(rules::WinLoseType::DealerCopyWin) ? BankerWinsText : DealerWinsText,
                loseColor);
            return;
        // A copy decides a single hand, so as a round total it has no text and the label hides.
        case rules::WinLoseType::PlayerCopyWin:
        case rules::WinLoseType::DealerCopyWin:
            break;
    }
    Hide();
}

// Two of the five label types speak here: the dealer's high hand shows the push and the total
// shows the ace-high text, while the other three hide.
void WinLoseLabel::ShowForcedPushLabels() {
    if (labelType == LabelType::DealerHigh) {
        ShowText(PushText, pushColor);
    } else if (labelType == LabelType::Total) {
        ShowText(AceHighPaiGowText, pushColor);
    } else {
        Hide();
    }
}

void WinLoseLabel::ShowText(std::string_view value, std::string_view colour) {
    std::string rich = "<color=";
    rich.append(colour).append("> ").append(value).append("</color>");
    Label().SetText(std::move(rich));
    // Stopped before the alpha is changed, or a fade-out still running from Hide would work
    // against the new text.
    StopFades();
    if (!IsActiveAndEnabled()) {
        Label().SetAlpha(1);
        return;
    }
    fade = StartSequence(AlphaFade::To(Label().Ref(), 1, FadeDuration()));
}

void WinLoseLabel::Hide() {
    StopFades();
    engine::Node& label = Label();
    // A fade-out starts when something is visible and the sequence can run; otherwise the alpha
    // stays as it is.
    if (label.Alpha() > 0 && label.ActiveInHierarchy() && IsActiveAndEnabled()) {
        fade = StartSequence(AlphaFade::To(label.Ref(), 0, FadeDuration()));
    }
}

void WinLoseLabel::StopFades() {
    if (fade) StopSequence(fade);
    fade = {};
}

}  // namespace paigow::table
