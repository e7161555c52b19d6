/*
 * Answers either share call with the editor's own log line; subject, text and picture are left
 * unread and nothing is kept.
 */
#include "shell/framework/SharingHandlerEditor.h"

#include "engine/Log.h"

namespace paigow::shell {

void SharingHandlerEditor::ShareText(const std::string&, const std::string&) {
    log.Info(ShareTextLog);
}

void SharingHandlerEditor::ShareTextAndImage(const std::string&, const std::string&,
                                             std::shared_ptr<const ImageTexture>) {
    log.Info(ShareTextAndImageLog);
}

}  // namespace paigow::shell
