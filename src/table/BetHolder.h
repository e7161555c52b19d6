#pragma once

#include <cstdint>

namespace paigow::table {

// A bet spot on the table: the play bet and the two side bets each have one.
class BetHolder {
public:
    enum class Type : std::int32_t {
        Play = 0,
        FortuneBonus = 1,
        AceHighBonus = 2,
    };
};

}  // namespace paigow::table
