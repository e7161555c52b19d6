#pragma once

#include <memory>
#include <string>

#include "shell/framework/ImageTexture.h"

namespace paigow::shell {

// One platform's way of sharing a text (and a picture) with other apps.
class ISharingHandler {
public:
    virtual ~ISharingHandler() = default;
    virtual void ShareText(const std::string& subject, const std::string& text) = 0;
    // The image is never null: the manager refuses that before.
    virtual void ShareTextAndImage(const std::string& subject, const std::string& text,
                                   std::shared_ptr<const ImageTexture> imageTexture) = 0;
};

}  // namespace paigow::shell
