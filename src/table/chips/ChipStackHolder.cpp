/*
 * Supplies the chips of one denomination: Init fills a pool and, for a shown denomination, builds
 * the chip in the picker. MoveChipToStack takes a chip from the pool, appends it to the spot's
 * list and flies it from Anchor to its height on the stack. MoveChipToHandStack sends a chip back
 * towards the picker, aiming at a place that depends on which slide is open. Init has to run
 * first, since the pool and Denomination both rest on what it stores.
 */
#include "table/chips/ChipStackHolder.h"

#include <algorithm>
#include <string>

#include "engine/Node.h"
#include "table/chips/ChipGameModule.h"
#include "table/chips/ChipNavigation.h"
#include "table/chips/ChipSelectionLogic.h"
#include "table/controls/ParentObjectSetup.h"
#include "table/round/BetHandler.h"

namespace paigow::table {

void ChipStackHolder::Init(const ChipContainerObject::ChipEntry& chip, bool hidden) {
    chipPrefab = chip;
    objectPooler.pooledObject = chip;
    objectPooler.amount = poolSize;
    objectPooler.holderObject = &node();
    objectPooler.CreatePool();
    // A hidden stack still has its pool, but pickerChip stays null and Anchor falls back to the
    // stack's own node.
    if (hidden) return;
    const double value = chip.betAmount;
    node().AddChild("Chip_" + ChipContainerObject::ValueName(value), [&](engine::Node& shown) {
        if (chip.chipPrefab) chip.chipPrefab(shown);
        ChipGameModule& module = shown.AddBehaviour<ChipGameModule>();
        module.moneyValue = value;
        // Looked up after the prefab has run, so that a shadow the prefab adds can be found.
        module.shadow = shown.FindChild(ChipContainerObject::ShadowName);
        module.ShowShadow(true);
        pickerChip = &module;
    });
}

engine::Node& ChipStackHolder::Anchor() const {
    return pickerChip != nullptr ? pickerChip->node() : node();
}

ChipGameModule* ChipStackHolder::MoveChipToStack(engine::Node& parent,
                                                 std::vector<ChipGameModule*>& chipStackList) {
    ChipSelectionLogic* logic = context().Shared<ChipSelectionLogic>().instance;
    ChipGameModule* chip = objectPooler.GetPooledObject();
    // Both failures leave before chipStackList is touched, so a null return means the spot's list
    // is unchanged.
    if (chip == nullptr || logic == nullptr) return nullptr;
    const BetHolder::Type type = BetHandler(context()).ActiveBetType();
    // Counted before the push, so k is the number of chips already lying beneath this one. The
    // first chip has k = 0: it gets the bottom height and is the one that shows a shadow.
    const std::size_t k = chipStackList.size();
    chipStackList.push_back(chip);
    chip->state = ChipSelectionLogic::StateOf(type);

    engine::Node& chipObject = chip->node();
    // Placed at the anchor before the move starts, so the flight begins at the picker chip.
    chipObject.SetWorldPosition(Anchor().WorldPosition());
    chipObject.SetParent(&parent, true);
    chipObject.BringToFront();
    chipObject.SetActive(true);
    chip->ShowShadow(k == 0);
    chip->TranslateToTargetPos(0, ChipSelectionLogic::StackHeight(k), logic->moveDuration, false,
                               false, nullptr, true, false);
    return chip;
}

void ChipStackHolder::MoveChipToHandStack(ChipGameModule& chip) {
    ChipSelectionLogic* logic = context().Shared<ChipSelectionLogic>().instance;
    const float rate = context().Shared<ParentObjectSetup>().conversionRate;
    const int slide = ChipSelectionLogic::SlideOf(Denomination());
    const int current = context().Shared<ChipNavigation>().index;
    float x = 0;
    // On the open slide the chip heads for its own place: place 2 gives 2 * extendedChipOffset *
    // rate. A lower slide uses -55 * rate and a higher one 495 * rate, so with slide 1 open, chips
    // of slide 0 and slide 2 leave to opposite sides.
    if (slide == current) {
        x = rate * ChipSelectionLogic::extendedChipOffset *
            static_cast<float>(ChipSelectionLogic::PlaceOnSlide(Denomination()));
    } else {
        x = rate * (slide < current ? -55.0f : 495.0f);
    }
    engine::Node& chipObject = chip.node();
    if (logic != nullptr) {
        if (engine::Node* area = logic->upperBackTransition.Get()) chipObject.SetParent(area, true);
    }
    const float duration = logic != nullptr ? logic->moveDuration : 0;
    chip.TranslateToTargetPos(x, 0, duration, true, true, &node(), false, false);
}

engine::Vector2 ChipStackHolder::GetTargetPos(int index) const {
    // Indexes past the last place share it: index 12 is capped to 9 and gives y = 63, while a
    // negative index gives 0.
    const int capped = std::clamp(index, 0, maxChipsPerStack - 1);
    return {0, chipPixelOffset * static_cast<float>(capped)};
}

}  // namespace paigow::table
