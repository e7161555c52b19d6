#pragma once

namespace paigow::shell {

// The kinds of haptic pulse the game asks for.
enum class iOSFeedbackType {
    SelectionChange = 0,
    ImpactLight = 1,
    ImpactMedium = 2,
    ImpactHeavy = 3,
    Success = 4,
    Warning = 5,
    Failure = 6,
    None = 7,
};

}  // namespace paigow::shell
