#pragma once

#include <cstdint>

namespace paigow::shell {

// The switch between lobby and table through the loading screen.
// Reached as context.Find<shell::ILoadingScreenLoader>().
class ILoadingScreenLoader {
public:
    enum class LoadTarget : std::int32_t { Lobby = 0, Game = 1 };

    virtual ~ILoadingScreenLoader() = default;
    // Ignored while a switch is already running.
    virtual void GoTo(LoadTarget target) = 0;
};

}  // namespace paigow::shell
