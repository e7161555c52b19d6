/*
 * Keeps one looping music cue playing, chosen by the active scene's name and the player's
 * table-music setting. The first handler to wake registers itself in the context's shared state,
 * then starts the base loop and listens for scene changes. Those changes and PlayMusic both end in
 * ApplyMusicRule, which leaves the switch itself to PlayOnly.
 */
#include "shell/AmbientMusicHandler.h"

#include "engine/Audio.h"
#include "engine/Context.h"
#include "engine/Node.h"
#include "engine/SceneManager.h"
#include "save/GlobalsAccessor.h"
#include "shell/AudioNames.h"

namespace paigow::shell {

namespace {

bool PlayTableMusic(engine::Context& context) {
    return context.Service<save::GlobalsAccessor>().PlayTableMusic();
}

}  // namespace

bool AmbientMusicHandler::IsPlayingMusic(engine::Context& context) {
    const auto& audio = context.GetAudio();
    for (auto loop : AudioNames::GameLoops)
        if (audio.IsPlaying(loop)) return true;
    return false;
}

void AmbientMusicHandler::PlayMusic(engine::Context& context) {
    const auto* scenes = context.Find<engine::SceneManager>();
    // Without a scene manager the name is empty, so the rule can only choose the base loop, and
    // only when table music is off.
    ApplyMusicRule(context, scenes != nullptr ? scenes->ActiveSceneName() : std::string());
}

void AmbientMusicHandler::StopMusic(engine::Context& context) {
    context.GetAudio().StopCategory(AudioNames::MusicCategory);
}

void AmbientMusicHandler::Awake() {
    auto& shared = context().Shared<AmbientMusicHandler>();
    if (shared.instance != nullptr && shared.instance != this) {
        // The flag keeps Start from playing music or subscribing if it still runs after Destroy.
        isDuplicate = true;
        node().Destroy();
        return;
    }
    shared.instance = this;
    if (auto* scenes = context().Find<engine::SceneManager>()) scenes->DontDestroyOnLoad(node());
}

void AmbientMusicHandler::Start() {
    if (isDuplicate) return;
    context().GetAudio().Play(AudioNames::SND_GAME_LOOP_BASE, AudioNames::MusicCategory, true);
    if (auto* scenes = context().Find<engine::SceneManager>()) {
        // The callback captures the context rather than this, as the rule needs no handler state.
        auto& runContext = context();
        sceneChanges = engine::ScopedSubscription(
            scenes->OnActiveSceneChanged,
            [&runContext](const std::string&, const std::string& newScene) {
                ApplyMusicRule(runContext, newScene);
            });
    }
}

void AmbientMusicHandler::OnDestroy() {
    sceneChanges.Reset();
    auto& shared = context().Shared<AmbientMusicHandler>();
    // A duplicate is destroyed too, and must not clear the registration of the handler that stays.
    if (shared.instance == this) shared.instance = nullptr;
}

void AmbientMusicHandler::ApplyMusicRule(engine::Context& context, std::string_view sceneName) {
    // With table music off the base loop plays in every scene. With it on, a scene that is neither
    // the lobby nor the table keeps the current music.
    if (sceneName == LobbySceneName || !PlayTableMusic(context)) {
        PlayOnly(context, AudioNames::SND_GAME_LOOP_BASE);
    } else if (sceneName == GameSceneName) {
        PlayOnly(context, AudioNames::SND_GAME_LOOP_MACAU);
    }
}

void AmbientMusicHandler::PlayOnly(engine::Context& context, std::string_view loop) {
    auto& audio = context.GetAudio();
    // Leaves a running loop alone, so it does not start over when two scenes share it.
    if (audio.IsPlaying(loop)) return;
    audio.StopCategory(AudioNames::MusicCategory);
    audio.Play(loop, AudioNames::MusicCategory, true);
}

}  // namespace paigow::shell
