#pragma once

#include <string_view>

namespace paigow::engine {
class Node;
}

namespace paigow::table {

// Adds the chips of the table to its canvas: the three bet spots
// ("BetHolder_Play", "BetHolder_FortuneBonus", "BetHolder_AceHighBonus"),
// each with its name written in it,
// the dealer's chip area, the doubling button, the chip bookkeeper and the
// picker's stacks, one "ChipStack_<value>" per shown denomination in the
// picker's row. Runs after the table's controls are built: it fills their
// picker row and uses their transition areas.
class ChipTableBuilder {
public:
    static constexpr std::string_view SpotsName = "BetSpots";
    static constexpr std::string_view DealerAreaName = "DealerChips";
    static constexpr std::string_view LogicName = "ChipSelectionLogic";
    static constexpr std::string_view HiddenStacksName = "HiddenChipStacks";

    // Layout of the table's chips, in canvas units.
    static constexpr float SpotY = -300;
    static constexpr float PlaySpotX = 480;
    // Far enough left that its ring stays clear of the player's low-hand name.
    static constexpr float SideSpotX = -640;
    static constexpr float SpotSize = 150;
    // The chips lie above the middle of the spot, so its centre stays free to tap.
    static constexpr float StackAreaY = 60;
    static constexpr float LabelY = -100;
    // The spot's name, inside its ring below the chips.
    static constexpr float NameY = -32;
    static constexpr float DealerAreaY = 380;
    static constexpr float X2ButtonX = -860;
    static constexpr float X2ButtonY = -320;

    static void Build(engine::Node& canvas);

    static std::string_view SpotName(int type);
};

}  // namespace paigow::table
