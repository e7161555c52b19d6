#pragma once

#include <string_view>

#include "shell/framework/SharingHandlerLogOnly.h"

namespace paigow::shell {

// The desktop has no share sheet the game could hand a text to.
class SharingHandlerDesktop final : public SharingHandlerLogOnly {
public:
    static constexpr std::string_view ShareTextLog =
        "Try to share text: sharing is not available on the desktop";
    static constexpr std::string_view ShareTextAndImageLog =
        "Try to share text and image: sharing is not available on the desktop";

    explicit SharingHandlerDesktop(const engine::Log& gameLog)
        : SharingHandlerLogOnly(gameLog, ShareTextLog, ShareTextAndImageLog) {}
};

}  // namespace paigow::shell
