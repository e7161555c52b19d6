/*
 * Writes the sum of the three bets into one label and, after a round, animates it towards the
 * amount that came back. Bet changes and the chip navigation, deal and split presses lead to
 * ShowTotalBet, while OnWinLose leads to ChipCounting. Both stop a running count before they
 * write, so two writers don't compete for the label's text.
 */
#include "table/labels/TotalBetAndWin.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/Node.h"
#include "shell/LerpHelper.h"
#include "table/chips/ChipNavigation.h"
#include "shell/CurrencyFormatter.h"
#include "table/controls/DealButton.h"
#include "table/round/BetHandler.h"
#include "table/round/SplitButton.h"

namespace paigow::table {

engine::Node& TotalBetAndWin::Value() const {
    return value != nullptr ? *value : node();
}

double TotalBetAndWin::TotalBet() const {
    const BetHandler bets(context());
    return bets.PlayBet() + bets.FortuneBonusBet() + bets.AceHighBonusBet();
}

void TotalBetAndWin::OnEnable() {
    subscriptions.Clear();
    const auto refresh = [this] { ShowTotalBet(); };
    const auto refreshOnChange = [this](double) { ShowTotalBet(); };
    subscriptions.Add(shared<ChipNavigation>().OnPressed, refresh);
    subscriptions.Add(shared<DealButton>().OnPressed, refresh);
    subscriptions.Add(shared<SplitButton>().OnPressed, refresh);
    auto& bets = shared<BetHandler>();
    subscriptions.Add(bets.OnPlayBetChanged, refreshOnChange);
    subscriptions.Add(bets.OnFortuneBonusBetChanged, refreshOnChange);
    subscriptions.Add(bets.OnAceHighBonusBetChanged, refreshOnChange);
    subscriptions.Add(bets.OnWinLose, [this](const rules::WinLoseData& data) {
        ChipCounting(TotalBet(), data.total);
    });
}

void TotalBetAndWin::Start() {
    ShowTotalBet();
}

void TotalBetAndWin::OnDisable() {
    subscriptions.Clear();
    counter = {};
}

void TotalBetAndWin::ShowTotalBet() {
    // A fresh total replaces a count still running, or the count would
    // overwrite it with the last round's figures.
    StopCounting();
    SetValue(TotalBet());
}

void TotalBetAndWin::SetValue(double amount) {
    Value().SetText(shell::CurrencyFormatter::Format(amount, true));
}

void TotalBetAndWin::StopCounting() {
    if (counter) StopSequence(counter);
    counter = {};
}

void TotalBetAndWin::ChipCounting(double bet, double paid) {
    // A hidden label is left as it is, with neither new text nor a count.
    if (!node().ActiveInHierarchy()) return;
    StopCounting();
    if (bet <= 0) {
        SetValue(0);
        return;
    }
    // Equal amounts keep these defaults: the push colour and a count that stands still at the bet.
    std::string colour = pushColor;
    float difference = 0;
    if (paid > bet) {
        colour = winColor;
        // A win counts the gain on top of the bet: bet 10 and paid 25 give 15, so the figure runs
        // from 10 to 25.
        difference = static_cast<float>(paid - bet);
    } else if (paid < bet) {
        colour = loseColor;
        // A loss aims the count at zero, but Count holds it at what came back: bet 10 and paid 4
        // give a difference of -10, and the figure stays at 4 once t passes 0.6.
        difference = -static_cast<float>(bet);
    }
    counter = StartSequence(Count(bet, paid, std::move(colour), difference));
}

engine::Sequence TotalBetAndWin::Count(double bet, double paid, std::string colour,
                                       float difference) {
    // The bet keeps the label's own colour; the tag opened here colours what follows, the arrow
    // and the moving figure, and each step's text closes it again.
    const std::string prefix = shell::CurrencyFormatter::Format(bet, true) + "<color=" + colour + ">";
    const std::string arrow = arrowSprite;
    engine::NodeRef label = Value().Ref();
    engine::Sequence count = shell::LerpHelper::Interpolate(
        CountDuration, shell::LerpEasing::EaseOut,
        [label, prefix, arrow, bet, paid, difference](float t) {
            engine::Node* n = label.Get();
            if (n == nullptr) return;
            double shown = bet + static_cast<double>(difference * t);
            // Held at what came back once the count has passed it.
            if (difference > 0) shown = std::min(shown, paid);
            if (difference < 0) shown = std::max(shown, paid);
            n->SetText(prefix + arrow + shell::CurrencyFormatter::Format(std::fabs(shown), true) +
                       "</color>");
        });
    co_await count;
}

}  // namespace paigow::table
