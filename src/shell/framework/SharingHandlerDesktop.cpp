/*
 * Answers either share call with this class's own fixed log line and drops the subject, the text
 * and the picture.
 */
#include "shell/framework/SharingHandlerDesktop.h"

#include "engine/Log.h"

namespace paigow::shell {

void SharingHandlerDesktop::ShareText(const std::string&, const std::string&) {
    log.Info(ShareTextLog);
}

void SharingHandlerDesktop::ShareTextAndImage(const std::string&, const std::string&,
                                              std::shared_ptr<const ImageTexture>) {
    log.Info(ShareTextAndImageLog);
}

}  // namespace paigow::shell
