#pragma once

#include <functional>
#include <memory>
#include <string>

#include "shell/framework/ISharingHandler.h"

namespace paigow::shell {

// Android and Fire OS: a text goes to the system's share sheet through the
// framework's Android bridge; a text with a picture is only kept.
class SharingHandlerAndroid final : public ISharingHandler {
public:
    // The bridge's static "shareText", which the platform plug-in runs on the
    // user-interface thread with the current activity. Empty where there is
    // no such plug-in.
    using ShareTextCall = std::function<void(const std::string& subject, const std::string& text)>;

    explicit SharingHandlerAndroid(ShareTextCall shareTextCall);

    void ShareText(const std::string& subject, const std::string& text) override;
    void ShareTextAndImage(const std::string& subject, const std::string& text,
                           std::shared_ptr<const ImageTexture> imageTexture) override;

private:
    ShareTextCall bridge;
    std::string keptSubject;
    std::string keptText;
    std::shared_ptr<const ImageTexture> keptImage;
};

}  // namespace paigow::shell
