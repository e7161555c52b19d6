#pragma once

#include <string_view>

#include "engine/Behaviour.h"
#include "engine/Event.h"

namespace paigow::engine {
class Node;
}

namespace paigow::table {

// The one-touch house-way suggestion: a button that picks the house way for
// the player, and a label in its place while the pick is the house way.
class HouseWayButton : public engine::Behaviour {
public:
    struct Shared {
        engine::Event<> OnPressed;
    };

    static constexpr std::string_view ButtonName = "HouseWayButton";
    static constexpr std::string_view TextName = "HouseWayText";

    void ButtonPressed();

    // Set by the layout.
    engine::Node* houseWayButton = nullptr;
    engine::Node* houseWayText = nullptr;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void ShowButton(bool buttonShown, bool textShown);

    engine::SubscriptionSet subscriptions;
};

}  // namespace paigow::table
