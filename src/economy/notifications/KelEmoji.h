#pragma once

namespace paigow::engine {
class Context;
}

namespace paigow::economy {

// Whether the notification texts may carry emoji: on Android from API level
// 23 (the system's version number is read as the API level), and on the
// desktop, whose notification services draw them with the system's fonts.
class KelEmoji {
public:
    static constexpr int FirstAndroidLevelWithEmoji = 23;

    static bool IsSupported(engine::Context& context);
};

}  // namespace paigow::economy
