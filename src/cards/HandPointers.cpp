/*
 * Copies borrowed card pointers in list order, checking the size before any write; the cards must
 * outlive this object's views.
 */
#include "cards/HandPointers.h"

#include <stdexcept>

namespace paigow::cards {

HandPointers::HandPointers(const CardList& cards) {
    if (cards.size() > pointers.size()) throw std::length_error("a hand holds at most seven cards");
    for (const CardPtr& card : cards) {
        if (!card) throw std::invalid_argument("a hand holds an absent card");
        pointers[count++] = card.get();
    }
}

}  // namespace paigow::cards
