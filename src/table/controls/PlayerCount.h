#pragma once

#include <array>
#include <string_view>
#include <utility>

#include "engine/Behaviour.h"
#include "engine/Event.h"
#include "engine/NodeRef.h"
#include "rules/PaiGowPlayMode.h"

namespace paigow::table {

// The number of players shown at the table. It drifts a little every few
// rounds within the table's range, and is remembered per table for the run.
class PlayerCount : public engine::Behaviour {
public:
    static constexpr int ModeCount = 2;
    // (min, max) per mode: Regular, FaceUp.
    static constexpr std::array<std::pair<int, int>, ModeCount> minMaxPlayerCountPerTable{
        {{40, 50}, {50, 70}}};
    static constexpr int MaxStep = 3;
    static constexpr int MinHandsTillUpdate = 5;
    static constexpr int MaxHandsTillUpdate = 10;

    struct Shared {
        std::array<int, ModeCount> currentPlayerCounts{0, 0};
    };

    int remainingHandsTillUpdate = 0;
    // The count's colour per mode, as "#RRGGBB".
    std::array<std::string_view, ModeCount> colorStrings{"#9CF2A6", "#8FD3FF"};
    engine::NodeRef countText;
    engine::NodeRef icon;

    int GetPseudoRandomPlayerCount();

protected:
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

private:
    void CountHand();
    rules::PaiGowPlayMode Mode() const;

    engine::SubscriptionSet subscriptions;
};

}  // namespace paigow::table
