#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Event.h"

namespace paigow::engine {
class Node;
}

namespace paigow::economy {

// The five stars of the rate-us dialog. Choosing star n lights stars 1..n;
// the click sounds only when the count changes, so pointing along the row
// and then pressing the star already lit stays quiet.
class RateUsStarHolder : public engine::Behaviour {
public:
    static constexpr int StarCount = 5;
    static constexpr std::string_view UnlitImage = "star";
    static constexpr std::string_view LitImage = "star_lit";

    // "RateUsStar1" .. "RateUsStar5", left to right.
    static std::string StarName(int star);

    // The stars, left to right; set by the layout.
    std::vector<engine::Node*> stars;

    // Raised with the new count whenever it changes.
    engine::Event<int> OnStarsChanged;

    // Lights stars 1..star (1-based); a count outside 1..5 is ignored.
    void Select(int star);
    // No star lit, without a sound.
    void Clear();
    int SelectedStars() const { return selectedStars; }

private:
    void Light();

    int selectedStars = 0;
};

}  // namespace paigow::economy
