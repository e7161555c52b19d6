#pragma once

#include "engine/Behaviour.h"

namespace paigow::economy {

class RateUsStarHolder;

// One star of the rate-us row: pressing it, or pointing at it with the
// mouse, chooses that many stars.
class RateUsStar : public engine::Behaviour {
public:
    // Set by the layout: the row and this star's place in it (1-based).
    RateUsStarHolder* holder = nullptr;
    int star = 0;

protected:
    void OnPointerDown(const engine::PointerEvent& event) override;
    void OnPointerEnter(const engine::PointerEvent& event) override;
};

}  // namespace paigow::economy
