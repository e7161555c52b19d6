#pragma once

#include <cstddef>
#include <vector>

#include "table/chips/ChipContainerObject.h"

namespace paigow::engine {
class Node;
}

namespace paigow::table {

class ChipGameModule;

// Copies of one chip template, made in advance and reused. A copy is free
// while it is hidden and back in the picker; the pool only grows.
class ChipObjectPool {
public:
    ChipContainerObject::ChipEntry pooledObject;
    // Copies made in advance.
    std::size_t amount = 11;
    // Make another copy when every one is in use.
    bool willGrow = true;
    // The parent of new copies.
    engine::Node* holderObject = nullptr;
    std::vector<ChipGameModule*> pooledObjects;

    void CreatePool();
    // A free copy, or null when none is free and the pool may not grow.
    ChipGameModule* GetPooledObject();

private:
    ChipGameModule& MakeCopy();
};

}  // namespace paigow::table
