/*
 * Hands a shared text to the call given at construction, which the handler owns from then on.
 */
#include "shell/framework/SharingHandlerAndroid.h"

#include <utility>

namespace paigow::shell {

SharingHandlerAndroid::SharingHandlerAndroid(ShareTextCall shareTextCall)
    : bridge(std::move(shareTextCall)) {}

void SharingHandlerAndroid::ShareText(const std::string& subject, const std::string& text) {
    // An empty call is skipped, since invoking an empty std::function would throw.
    if (bridge) bridge(subject, text);
}

void SharingHandlerAndroid::ShareTextAndImage(const std::string& subject, const std::string& text,
                                              std::shared_ptr<const ImageTexture> imageTexture) {
    keptSubject = subject;
    keptText = text;
    keptImage = std::move(imageTexture);
}

}  // namespace paigow::shell
