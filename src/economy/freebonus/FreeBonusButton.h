#pragma once

#include <string>
#include <string_view>

#include "engine/Behaviour.h"

namespace paigow::engine {
class Node;
}

namespace paigow::economy {

// The lobby's free-bonus indicator: lit while the bonus can be collected,
// otherwise the countdown to the next one. It has no press action of its own.
class FreeBonusButton final : public engine::Behaviour {
public:
    static constexpr std::string_view NodeName = "FreeBonusButton";
    static constexpr std::string_view TextName = "FreeBonusButtonText";
    static constexpr std::string_view NextRewardText = "Next Reward:\n";
    static constexpr std::string_view OfflineText = "You are offline";

    engine::Node* activeState = nullptr;
    engine::Node* cooldownState = nullptr;
    engine::Node* text = nullptr;

    // The indicator on parent at x, y.
    static FreeBonusButton& Build(engine::Node& parent, float x, float y);

    void SetState();

protected:
    void Start() override { SetState(); }
    void Update() override { SetState(); }
};

}  // namespace paigow::economy
