#pragma once

#include <string>

#include "engine/UrlOpener.h"

namespace paigow::engine {
class Log;
}

namespace paigow::platform {

// The desktop's way to open a link: `xdg-open LINK`, started directly (never
// through a shell) with the link as its one argument, so nothing in it is
// read as a command. The game does not wait for it; a thread of its own
// reaps the program when it ends. Only the link's scheme is logged: a
// feedback mail carries the player's id.
class XdgUrlOpener final : public engine::UrlOpener {
public:
    static constexpr const char* Program = "xdg-open";

    explicit XdgUrlOpener(const engine::Log& gameLog) : log(gameLog) {}

protected:
    bool OpenChecked(const std::string& url) override;

private:
    const engine::Log& log;
};

}  // namespace paigow::platform
