#pragma once

#include <cstdint>
#include <string_view>

namespace paigow::rules {

// The outcome of a whole round or of one of its two hands. A round's outcome is
// PlayerWin, DealerWin, Push or PlayerFoul; the two copy values only describe
// one hand that tied exactly and was awarded to the seat holding the banker chip.
enum class WinLoseType : std::int32_t {
    PlayerWin = 0,
    DealerWin = 1,
    Push = 2,
    PlayerFoul = 3,
    PlayerCopyWin = 4,
    DealerCopyWin = 5,
};

// The enumeration names ("PlayerCopyWin"); "Unknown" outside the enumeration.
constexpr std::string_view WinLoseTypeName(WinLoseType type) {
    switch (type) {
        case WinLoseType::PlayerWin:
            return "PlayerWin";
        case WinLoseType::DealerWin:
            return "DealerWin";
        case WinLoseType::Push:
            return "Push";
        case WinLoseType::PlayerFoul:
            return "PlayerFoul";
        case WinLoseType::PlayerCopyWin:
            return "PlayerCopyWin";
        case WinLoseType::DealerCopyWin:
            return "DealerCopyWin";
    }
    return "Unknown";
}

}  // namespace paigow::rules
