#pragma once

#include <cstdint>

namespace paigow::rules {

// The two tables. The selected one is persisted as its value, so the values
// must never change.
enum class PaiGowPlayMode : std::int32_t {
    Regular = 0,
    FaceUp = 1,
};

}  // namespace paigow::rules
