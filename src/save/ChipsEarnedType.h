#pragma once

namespace paigow::save {

// Why chips were credited; the analytics report names the reason. None is a
// credit that is not reported.
enum class ChipsEarnedType {
    None = 0,
    Install = 1,
    FacebookLogin = 2,
    WatchedAd = 3,
    Purchase = 4,
    HourlyFreeBonus = 5,
    Gameplay = 6,
    FreeLiveOps = 7,
};

}  // namespace paigow::save
