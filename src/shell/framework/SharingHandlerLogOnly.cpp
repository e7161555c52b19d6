/*
 * Logs the line given at construction for each kind of share; the lines are views, so their text
 * must outlive the handler.
 */
#include "shell/framework/SharingHandlerLogOnly.h"

#include "engine/Log.h"

namespace paigow::shell {

void SharingHandlerLogOnly::ShareText(const std::string&, const std::string&) {
    log.Info(textLog);
}

void SharingHandlerLogOnly::ShareTextAndImage(const std::string&, const std::string&,
                                              std::shared_ptr<const ImageTexture>) {
    log.Info(textAndImageLog);
}

}  // namespace paigow::shell
