#pragma once

#include <cstddef>
#include <span>
#include <string>

#include "rules/PaiGowPlayMode.h"

namespace paigow::tools {

// The table's options that the subcommands share: "--table regular|faceup"
// and "--banker dealer|player".
class TableOptions {
public:
    enum class Read { Other, Taken, Refused };

    // Takes args[i] when it is one of them (moving i past its value); on a
    // refusal, why says what is wrong.
    static Read Take(std::span<const std::string> args, std::size_t& i,
                     rules::PaiGowPlayMode& table, int& bankerChipPosition, std::string& why);
};

}  // namespace paigow::tools
