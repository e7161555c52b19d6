#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "engine/EaseType.h"

namespace paigow::engine {

// Robert Penner's easing equations over progress 0..1 (and the classic
// tween library's spring). Each maps 0 to 0 and 1 to 1; back, elastic and
// spring overshoot on the way.
class Ease {
public:
    static constexpr std::size_t kCount = 32;
    static constexpr std::array<std::string_view, kCount> kNames = {
        "easeInQuad",      "easeOutQuad",     "easeInOutQuad", "easeInCubic",    "easeOutCubic",
        "easeInOutCubic",  "easeInQuart",     "easeOutQuart",  "easeInOutQuart", "easeInQuint",
        "easeOutQuint",    "easeInOutQuint",  "easeInSine",    "easeOutSine",    "easeInOutSine",
        "easeInExpo",      "easeOutExpo",     "easeInOutExpo", "easeInCirc",     "easeOutCirc",
        "easeInOutCirc",   "linear",          "spring",        "easeInBounce",   "easeOutBounce",
        "easeInOutBounce", "easeInBack",      "easeOutBack",   "easeInOutBack",  "easeInElastic",
        "easeOutElastic",  "easeInOutElastic"};
    // The ease of a tween that names none.
    static constexpr EaseType kDefault = EaseType::EaseOutExpo;

    // Eased progress for t in 0..1 (t is clamped).
    static float Evaluate(EaseType type, float t);
    static std::string_view Name(EaseType type);
    // Exact, case-sensitive names as listed in kNames.
    static std::optional<EaseType> FromName(std::string_view name);
};

}  // namespace paigow::engine
