/*
 * Drives a loader node and the music and sound category volumes from two login events, one showing
 * and silencing, the other hiding and restoring, while the component is enabled.
 */
#include "shell/FullscreenLoader.h"

#include "engine/Audio.h"
#include "engine/Context.h"
#include "engine/Node.h"
#include "save/GlobalsAccessor.h"
#include "save/LoginHandler.h"

namespace paigow::shell {

void FullscreenLoader::Awake() {
    // A loader set beforehand wins. Show and hide check for null, so the volumes change even
    // without one.
    if (loader == nullptr) loader = node().FindChild(LoaderChildName);
}

void FullscreenLoader::OnEnable() {
    auto& login = shared<save::LoginHandler>();
    subscriptions.Add(login.OnApplicationFocusStart, [this] { ShowLoader(); });
    subscriptions.Add(login.OnApplicationFocusHandled, [this] { HideLoader(); });
}

void FullscreenLoader::OnDisable() {
    subscriptions.Clear();
}

void FullscreenLoader::ShowLoader() {
    if (loader != nullptr) loader->SetActive(true);
    engine::Audio& audio = context().GetAudio();
    audio.SetCategoryVolume(save::GlobalsAccessor::MusicCategory, 0);
    audio.SetCategoryVolume(save::GlobalsAccessor::SoundCategory, 0);
}

void FullscreenLoader::HideLoader() {
    if (loader != nullptr) loader->SetActive(false);
    auto& globals = context().Service<save::GlobalsAccessor>();
    engine::Audio& audio = context().GetAudio();
    // The volumes are read again here, not saved in ShowLoader, so settings changed in between
    // take effect.
    audio.SetCategoryVolume(save::GlobalsAccessor::MusicCategory, globals.MusicVolume());
    audio.SetCategoryVolume(save::GlobalsAccessor::SoundCategory, globals.SoundVolume());
}

}  // namespace paigow::shell
