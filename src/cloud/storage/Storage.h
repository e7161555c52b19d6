#pragma once

#include <functional>

#include "cloud/storage/StorageTransaction.h"

namespace paigow::cloud {

// Where the service keeps its data. All reading and writing happens in
// Transact, so each call's writes land together or not at all.
class Storage {
public:
    virtual ~Storage() = default;

    // Runs work in one write transaction: committed when work returns,
    // rolled back when it throws (the exception goes on to the caller).
    // Calls from several threads take turns.
    virtual void Transact(const std::function<void(StorageTransaction&)>& work) = 0;
};

}  // namespace paigow::cloud
