#pragma once

namespace paigow::save {

// Why chips were debited. None (the reset of a new save game) is not reported.
enum class ChipsSpentType {
    None = 0,
    Gameplay = 1,
};

}  // namespace paigow::save
