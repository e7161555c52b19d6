#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>

#include "cloud/core/CallContext.h"

namespace paigow::cloud {

// The player's user data: the game's save, which the game writes, and the
// live-operations events, which the operator writes and the game consumes.
class UserDataCalls {
public:
    explicit UserDataCalls(std::size_t maxValueBytes);

    // {Keys?} -> {Data{key: {Value, LastUpdated, Permission}}, DataVersion}
    nlohmann::json Get(CallContext& call) const;
    // {Data{key: text or null}, KeysToRemove?} -> {DataVersion, Consumed{key: text}}
    // Consumed holds each operator key this call removed, with its value.
    nlohmann::json Update(CallContext& call) const;

private:
    std::size_t maxValueBytes;
};

}  // namespace paigow::cloud
