#pragma once

#include <string_view>

#include "shell/framework/ISharingHandler.h"

namespace paigow::engine {
class Log;
}

namespace paigow::shell {

// The desktop has no share sheet the game could hand a text to.
class SharingHandlerDesktop final : public ISharingHandler {
public:
    static constexpr std::string_view ShareTextLog =
        "Try to share text: sharing is not available on the desktop";
    static constexpr std::string_view ShareTextAndImageLog =
        "Try to share text and image: sharing is not available on the desktop";

    explicit SharingHandlerDesktop(const engine::Log& gameLog) : log(gameLog) {}

    void ShareText(const std::string& subject, const std::string& text) override;
    void ShareTextAndImage(const std::string& subject, const std::string& text,
                           std::shared_ptr<const ImageTexture> imageTexture) override;

private:
    const engine::Log& log;
};

}  // namespace paigow::shell
