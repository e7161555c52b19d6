#pragma once

namespace paigow::economy {

// How much a player has paid, from never to most; the server decides it.
// The golden bucket's cap and product follow it.
enum class PurchaseSegment {
    NonSpender = 0,
    Minnow = 1,
    SuperMinnow = 2,
    Whale = 3,
    SuperWhale = 4,
    MegaWhale = 5,
};

}  // namespace paigow::economy
