#pragma once

#include <vector>

#include "engine/Behaviour.h"
#include "engine/Vector2.h"
#include "table/chips/ChipContainerObject.h"
#include "table/chips/ChipObjectPool.h"

namespace paigow::engine {
class Node;
}

namespace paigow::table {

class ChipGameModule;

// The stack of one denomination in the chip picker: the chip the player
// taps, and the pool of copies that fly onto the spots and come back.
class ChipStackHolder : public engine::Behaviour {
public:
    static constexpr int chipsPerSlide = 5;
    static constexpr int maxChipsPerStack = 10;
    static constexpr float chipPixelOffset = 7;
    static constexpr std::size_t poolSize = 11;

    ChipContainerObject::ChipEntry chipPrefab;
    ChipObjectPool objectPooler;
    // The chip shown in the picker; null for a denomination the picker never shows.
    ChipGameModule* pickerChip = nullptr;

    // Makes the pool and, unless hidden, the picker's chip "Chip_<value>".
    void Init(const ChipContainerObject::ChipEntry& chip, bool hidden);
    // Flies a free chip onto the active spot: parent is the spot's stack
    // area, chipStackList the spot's chips. Returns the chip, or null.
    ChipGameModule* MoveChipToStack(engine::Node& parent,
                                    std::vector<ChipGameModule*>& chipStackList);
    // Flies a chip taken off a spot back into this stack.
    void MoveChipToHandStack(ChipGameModule& chip);
    // Where chip index sits in this stack.
    engine::Vector2 GetTargetPos(int index) const;

    double Denomination() const { return chipPrefab.betAmount; }
    // The point chips leave from and land on: the picker chip, or the stack itself.
    engine::Node& Anchor() const;
};

}  // namespace paigow::table
