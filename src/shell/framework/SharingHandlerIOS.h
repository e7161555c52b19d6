/*
 * Takes both share calls and does nothing, not even logging; SharingManager also falls back on it
 * when a platform has no handler.
 */
#pragma once

#include "shell/framework/ISharingHandler.h"

namespace paigow::shell {

// The iOS build shares nothing.
class SharingHandlerIOS final : public ISharingHandler {
public:
    void ShareText(const std::string&, const std::string&) override {}
    void ShareTextAndImage(const std::string&, const std::string&,
                           std::shared_ptr<const ImageTexture>) override {}
};

}  // namespace paigow::shell
