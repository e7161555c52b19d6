/*
 * Pairs the denominations, in their declared order, with templates that dress a node as a chip,
 * and derives sprite names from the rounded value.
 */
#include "table/chips/ChipContainerObject.h"

#include <cmath>
#include <cstdint>

#include "engine/Node.h"

namespace paigow::table {

ChipContainerObject ChipContainerObject::Load() {
    ChipContainerObject set;
    for (double denomination : Denominations) {
        // The value is captured by copy because the template outlives this loop.
        set.chips.push_back({denomination, [denomination](engine::Node& chipObject) {
                                 DefaultPrefab(chipObject, denomination);
                             }});
    }
    return set;
}

std::string ChipContainerObject::ValueName(double denomination) {
    return std::to_string(static_cast<std::int64_t>(std::llround(denomination)));
}

std::string ChipContainerObject::SpriteName(double denomination) {
    return "chip_" + ValueName(denomination);
}

std::optional<std::size_t> ChipContainerObject::IndexOf(double denomination) {
    for (std::size_t i = 0; i < Denominations.size(); ++i) {
        // Exact comparison works because whole numbers of this size are exact in a double; 500.5
        // finds no index.
        if (Denominations[i] == denomination) return i;
    }
    return std::nullopt;
}

void ChipContainerObject::DefaultPrefab(engine::Node& chipObject, double denomination) {
    chipObject.SetSize(ChipSize, ChipSize);
    chipObject.SetImage(SpriteName(denomination));
    chipObject.SetInteractable(true);
    engine::Node& shadow = chipObject.AddChild(std::string(ShadowName));
    shadow.SetImage(std::string(ShadowSprite));
    shadow.SetSize(ChipSize, ChipSize);
    shadow.SetLocalPosition({0, -4, 0});
    // The shadow starts hidden, so a new chip shows none until something activates this child.
    shadow.SetActive(false);
}

}  // namespace paigow::table
