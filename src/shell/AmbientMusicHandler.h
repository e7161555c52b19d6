#pragma once

#include <string_view>

#include "engine/Behaviour.h"
#include "engine/Event.h"

namespace paigow::engine {
class Context;
}

namespace paigow::shell {

// The background music: the lobby loop in the lobby, the table loop at the
// table when the player wants table music. One handler lives for the whole
// run, kept across scene changes; a second one destroys itself.
class AmbientMusicHandler : public engine::Behaviour {
public:
    struct Shared {
        AmbientMusicHandler* instance = nullptr;
    };

    static constexpr std::string_view LobbySceneName = "Lobby";
    static constexpr std::string_view GameSceneName = "Game";

    // Whether any of the game's music loops is playing.
    static bool IsPlayingMusic(engine::Context& context);
    // Applies the music rule for the active scene (after the table-music
    // switch changes, say).
    static void PlayMusic(engine::Context& context);
    static void StopMusic(engine::Context& context);

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    static void ApplyMusicRule(engine::Context& context, std::string_view sceneName);
    static void PlayOnly(engine::Context& context, std::string_view loop);

    engine::ScopedSubscription sceneChanges;
    bool isDuplicate = false;
};

}  // namespace paigow::shell
