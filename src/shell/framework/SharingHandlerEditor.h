#pragma once

#include <string_view>

#include "shell/framework/SharingHandlerLogOnly.h"

namespace paigow::shell {

// The editor has no share sheet; it says what would have been shared.
class SharingHandlerEditor final : public SharingHandlerLogOnly {
public:
    static constexpr std::string_view ShareTextLog =
        "Try to share text: No sharing UI available in editor";
    static constexpr std::string_view ShareTextAndImageLog =
        "Try to share text and image: No sharing UI available in editor";

    explicit SharingHandlerEditor(const engine::Log& gameLog)
        : SharingHandlerLogOnly(gameLog, ShareTextLog, ShareTextAndImageLog) {}
};

}  // namespace paigow::shell
