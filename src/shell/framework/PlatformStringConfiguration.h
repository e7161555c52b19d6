#pragma once

#include <vector>

#include "shell/framework/PlatformStringData.h"

namespace paigow::shell {

// The per-platform texts the game is set up with.
struct PlatformStringConfiguration {
    std::vector<PlatformStringData> stringData;
};

}  // namespace paigow::shell
