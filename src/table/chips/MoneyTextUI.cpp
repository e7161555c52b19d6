/*
 * Shows the balance and counts it from the old amount to the new one when it changes. MoneyChanged
 * either shows the new amount at once or starts a countdown in moneyTickCounter, which Update runs
 * down while drawing the values between. oldValue stays at the start of the count until it ends,
 * then takes over newValue.
 */
#include "table/chips/MoneyTextUI.h"

#include <algorithm>
#include <cmath>

#include "engine/App.h"
#include "engine/Node.h"
#include "save/GlobalsAccessor.h"
#include "shell/CurrencyFormatter.h"

namespace paigow::table {

void MoneyTextUI::Awake() {
    SetTextToCurrentBalance();
    // Listened to even with ticking disabled: such a display shows each new
    // balance at once rather than keeping a stale one.
    subscriptions.Add(context().Service<save::GlobalsAccessor>().OnMoneyChanged,
                      [this](double value) { MoneyChanged(value); });
}

void MoneyTextUI::OnDestroy() {
    subscriptions.Clear();
}

void MoneyTextUI::Start() {
    SetTextToCurrentBalance();
    // Both ends start at the current balance, so the next change counts from there and not from 0.
    oldValue = newValue = context().Service<save::GlobalsAccessor>().Money();
}

void MoneyTextUI::SetTextToCurrentBalance() {
    Show(context().Service<save::GlobalsAccessor>().Money());
}

void MoneyTextUI::MoneyChanged(double newMoneyValue) {
    newValue = newMoneyValue;
    // 0.05 s per unit of change up to the cap: a change of 4 takes 0.2 s, and from 15 upwards it
    // stays at 0.75 s.
    const float duration =
        std::min(moneyTickDurationMax,
                 static_cast<float>(std::fabs(newValue - oldValue)) * moneyTickDurationPerNumber);
    const engine::Node* text = moneyText.Get();
    const bool shown = text != nullptr && text->ActiveInHierarchy();
    // An unchanged balance gives a duration of 0 and must end here, because Update divides by the
    // duration.
    if (!shown || disableTicking || !(duration > 0)) {
        moneyTickCounter = 0;
        Show(newValue);
        oldValue = newValue;
        return;
    }
    moneyTickDuration = duration;
    moneyTickCounter = duration;
}

void MoneyTextUI::Update() {
    if (moneyTickCounter <= 0) return;
    moneyTickCounter -= app().GetClock().DeltaTime();
    // The last frame usually overshoots, so the exact amount is shown instead of a computed one.
    if (moneyTickCounter <= 0) {
        moneyTickCounter = 0;
        Show(newValue);
        oldValue = newValue;
        return;
    }
    // Going from 100 to 104 in 0.2 s, with 0.05 s left, progress is 0.75 and the text shows 103.
    const double progress = 1.0 - static_cast<double>(moneyTickCounter / moneyTickDuration);
    Show(oldValue + (newValue - oldValue) * progress);
}

void MoneyTextUI::Show(double amount) {
    if (engine::Node* text = moneyText.Get())
        text->SetText(shell::CurrencyFormatter::Format(amount, false));
}

}  // namespace paigow::table
