/*
 * Picks one sharing handler for the running platform and passes the share calls on to it. The
 * constructor only ties platform names to ways of making a handler; Init, or the first share,
 * makes the one that is needed. After that the same handler stays for as long as the manager
 * lives.
 */
#include "shell/framework/SharingManager.h"

#include <stdexcept>
#include <utility>

#include "engine/Context.h"
#include "engine/Log.h"
#include "shell/framework/CurrentPlatform.h"
#include "shell/framework/SharingHandlerDesktop.h"
#include "shell/framework/SharingHandlerEditor.h"
#include "shell/framework/SharingHandlerIOS.h"

namespace paigow::shell {

SharingManager::SharingManager(engine::Context& appContext) : context(appContext) {
    const auto ios = HandlerCreator<ISharingHandler>::Of<SharingHandlerIOS>();
    // The lambda reads androidShareText when the handler is made, not here, so the plug-in can
    // still set it after construction. The handler gets its own copy, and a later change does not
    // reach it.
    const HandlerCreator<ISharingHandler> android(
        [this] { return std::make_unique<SharingHandlerAndroid>(androidShareText); });
    const HandlerCreator<ISharingHandler> editor(
        [this] { return std::make_unique<SharingHandlerEditor>(context.GetLog()); });
    const HandlerCreator<ISharingHandler> desktop(
        [this] { return std::make_unique<SharingHandlerDesktop>(context.GetLog()); });
    handler = {
        {std::string(CurrentPlatform::IOS), ios},
        {std::string(CurrentPlatform::ANDROID), android},
        {std::string(CurrentPlatform::FIREOS), android},
        {std::string(CurrentPlatform::EDITOR), editor},
        {std::string(CurrentPlatform::DESKTOP), desktop},
    };
}

SharingManager::~SharingManager() = default;

void SharingManager::Init() {
    if (sharingHandler) return;
    const auto& current = context.Service<CurrentPlatform>();
    sharingHandler = handler.Create(current);
    if (!sharingHandler) {
        // An unknown platform costs one error line; the silent handler then fills the pointer, so
        // Handler can dereference it.
        context.GetLog().Error("No sharing handler for platform " + current.platform());
        sharingHandler = std::make_unique<SharingHandlerIOS>();
    }
}

ISharingHandler& SharingManager::Handler() {
    Init();
    return *sharingHandler;
}

void SharingManager::ShareText(const std::string& subject, const std::string& text) {
    Handler().ShareText(subject, text);
}

void SharingManager::ShareTextAndImage(const std::string& subject, const std::string& text,
                                       std::shared_ptr<const ImageTexture> imageTexture) {
    // Checked before a handler is chosen, so a null picture throws on every platform alike.
    if (!imageTexture) throw std::invalid_argument("imageTexture must not be null");
    Handler().ShareTextAndImage(subject, text, std::move(imageTexture));
}

}  // namespace paigow::shell
