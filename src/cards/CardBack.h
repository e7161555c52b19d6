#pragma once

#include <cstdint>
#include <string_view>

#include "engine/KeyValueStore.h"

namespace paigow::cards {

// The player's chosen card-back picture, an index into the card-back set, kept in the
// platform's key-value store.
class CardBack {
public:
    static constexpr std::string_view Key = "CardBack";
    static constexpr std::int32_t DefaultCardback = 0;

    static std::int32_t CurrentCardback(const engine::KeyValueStore& store);
    static void SetCurrentCardback(engine::KeyValueStore& store, std::int32_t cardback);
};

}  // namespace paigow::cards
