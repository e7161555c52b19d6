#pragma once

#include <cstdint>

namespace paigow::economy {

// The title data "TableMinBets": a least bet for each of the four tables of
// the casino floor. Declared for the server's record; nothing reads it yet.
struct TableMinBetsObject {
    std::int32_t AtlanticCity = 0;
    std::int32_t LasVegas = 0;
    std::int32_t Macau = 0;
    std::int32_t Monaco = 0;
};

}  // namespace paigow::economy
