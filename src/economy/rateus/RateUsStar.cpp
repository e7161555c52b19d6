/*
 * Passes presses and pointer entries on a star to its row as that star's number; without a holder
 * both do nothing.
 */
#include "economy/rateus/RateUsStar.h"

#include "economy/rateus/RateUsStarHolder.h"

namespace paigow::economy {

void RateUsStar::OnPointerDown(const engine::PointerEvent&) {
    if (holder != nullptr) holder->Select(star);
}

void RateUsStar::OnPointerEnter(const engine::PointerEvent&) {
    if (holder != nullptr) holder->Select(star);
}

}  // namespace paigow::economy
