/*
 * Reads and writes the chosen card back under one key of the store, falling back to
 * DefaultCardback when reading, with no range check on the index.
 */
#include "cards/CardBack.h"

namespace paigow::cards {

std::int32_t CardBack::CurrentCardback(const engine::KeyValueStore& store) {
    return store.GetInt(Key, DefaultCardback);
}

void CardBack::SetCurrentCardback(engine::KeyValueStore& store, std::int32_t cardback) {
    store.SetInt(Key, cardback);
}

}  // namespace paigow::cards
