#pragma once

#include <string>

namespace paigow::shell {

// The notification whose tap opened the game, as the platform reports it.
struct OpenedNotification {
    // The game's identifier (0 to 8); -1 when the platform did not say.
    int id = -1;
    std::string title;
    std::string text;
    // A remote notification's "trackingtype" extra; empty for a local one.
    std::string trackingType;
};

}  // namespace paigow::shell
