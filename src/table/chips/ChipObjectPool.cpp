/*
 * Lends out reusable chip nodes of one denomination, built hidden under a holder node, some in
 * advance and more on demand. A lent copy is still hidden and in the Hand state, so the caller
 * must show it or change its state before asking again, or the same chip comes back.
 */
#include "table/chips/ChipObjectPool.h"

#include <string>

#include "engine/Node.h"
#include "table/chips/ChipGameModule.h"

namespace paigow::table {

void ChipObjectPool::CreatePool() {
    if (holderObject == nullptr) return;
    while (pooledObjects.size() < amount) MakeCopy();
}

ChipGameModule* ChipObjectPool::GetPooledObject() {
    for (ChipGameModule* chip : pooledObjects) {
        if (!chip->node().ActiveSelf() && chip->state == ChipGameModule::StackState::Hand &&
            !chip->node().IsDestroying())
            return chip;
    }
    if (!willGrow || holderObject == nullptr) return nullptr;
    return &MakeCopy();
}

ChipGameModule& ChipObjectPool::MakeCopy() {
    const double value = pooledObject.betAmount;
    const ChipContainerObject::Template& prefab = pooledObject.chipPrefab;
    ChipGameModule* made = nullptr;
    // The return below relies on AddChild running this callback before it returns; otherwise made
    // would still be null.
    holderObject->AddChild("PoolChip_" + ChipContainerObject::ValueName(value),
                           [&](engine::Node& chipObject) {
                               if (prefab) prefab(chipObject);
                               ChipGameModule& chip = chipObject.AddBehaviour<ChipGameModule>();
                               chip.moneyValue = value;
                               chip.shadow = chipObject.FindChild(ChipContainerObject::ShadowName);
                               chipObject.SetActive(false);
                               made = &chip;
                           });
    pooledObjects.push_back(made);
    return *made;
}

}  // namespace paigow::table
