#pragma once

#include <memory>
#include <string>

#include "shell/framework/HandlerMap.h"
#include "shell/framework/ISharingHandler.h"
#include "shell/framework/SharingHandlerAndroid.h"

namespace paigow::engine {
class Context;
}

namespace paigow::shell {

// The framework's front for sharing: every call goes to the handler of the
// platform the game runs on. Reached as context.Service<shell::SharingManager>().
class SharingManager {
public:
    explicit SharingManager(engine::Context& context);
    ~SharingManager();

    // Chooses the handler for CurrentPlatform's platform (once; later calls
    // keep it). A share before Init chooses it then.
    void Init();

    void ShareText(const std::string& subject, const std::string& text);
    // Throws std::invalid_argument when imageTexture is null.
    void ShareTextAndImage(const std::string& subject, const std::string& text,
                           std::shared_ptr<const ImageTexture> imageTexture);

    // The platform's handler, chosen at first need.
    ISharingHandler& Handler();

    // The Android platform plug-in's share call, set by that plug-in before
    // Init; the Android handler is made with it.
    SharingHandlerAndroid::ShareTextCall androidShareText;

private:
    engine::Context& context;
    HandlerMap<ISharingHandler> handler;
    std::unique_ptr<ISharingHandler> sharingHandler;
};

}  // namespace paigow::shell
