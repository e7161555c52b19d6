#pragma once

#include "engine/Behaviour.h"
#include "engine/Event.h"
#include "engine/NodeRef.h"

namespace paigow::table {

// The balance on screen. A change counts over to the new amount, longer for
// bigger changes (at most 0.75 s), so the player sees chips arrive and go.
class MoneyTextUI : public engine::Behaviour {
public:
    static constexpr float moneyTickDurationMax = 0.75f;
    static constexpr float moneyTickDurationPerNumber = 0.05f;

    engine::NodeRef moneyText;
    // Show changes at once instead of counting.
    bool disableTicking = false;
    double oldValue = 0;
    double newValue = 0;
    float moneyTickCounter = 0;
    float moneyTickDuration = 0;

    void SetTextToCurrentBalance();
    void MoneyChanged(double newMoneyValue);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Show(double amount);

    engine::SubscriptionSet subscriptions;
};

}  // namespace paigow::table
