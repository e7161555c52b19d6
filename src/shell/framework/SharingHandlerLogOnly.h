#pragma once

#include <string_view>

#include "shell/framework/ISharingHandler.h"

namespace paigow::engine {
class Log;
}

namespace paigow::shell {

// A platform with no share sheet: it only says, in its own words, that
// nothing was shared.
class SharingHandlerLogOnly : public ISharingHandler {
public:
    SharingHandlerLogOnly(const engine::Log& gameLog, std::string_view shareTextLog,
                          std::string_view shareTextAndImageLog)
        : log(gameLog), textLog(shareTextLog), textAndImageLog(shareTextAndImageLog) {}

    void ShareText(const std::string& subject, const std::string& text) override;
    void ShareTextAndImage(const std::string& subject, const std::string& text,
                           std::shared_ptr<const ImageTexture> imageTexture) override;

private:
    const engine::Log& log;
    std::string_view textLog;
    std::string_view textAndImageLog;
};

}  // namespace paigow::shell
