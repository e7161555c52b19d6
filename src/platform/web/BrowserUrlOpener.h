#pragma once

#include <string>

#include "engine/UrlOpener.h"

namespace paigow::platform {

// Links in the browser: a new tab for https:, the mail program for mailto:,
// with no hold on the game's page (noopener).
class BrowserUrlOpener final : public engine::UrlOpener {
protected:
    bool OpenChecked(const std::string& url) override;
};

}  // namespace paigow::platform
