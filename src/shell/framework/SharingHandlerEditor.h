#pragma once

#include <string_view>

#include "shell/framework/ISharingHandler.h"

namespace paigow::engine {
class Log;
}

namespace paigow::shell {

// The editor has no share sheet; it says what would have been shared.
class SharingHandlerEditor final : public ISharingHandler {
public:
    static constexpr std::string_view ShareTextLog =
        "Try to share text: No sharing UI available in editor";
    static constexpr std::string_view ShareTextAndImageLog =
        "Try to share text and image: No sharing UI available in editor";

    explicit SharingHandlerEditor(const engine::Log& gameLog) : log(gameLog) {}

    void ShareText(const std::string& subject, const std::string& text) override;
    void ShareTextAndImage(const std::string& subject, const std::string& text,
                           std::shared_ptr<const ImageTexture> imageTexture) override;

private:
    const engine::Log& log;
};

}  // namespace paigow::shell
