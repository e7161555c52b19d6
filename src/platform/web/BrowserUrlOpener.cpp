#include "platform/web/BrowserUrlOpener.h"

#include <emscripten.h>

// EM_ASM names its arguments $0, $1, ...
#pragma clang diagnostic ignored "-Wdollar-in-identifier-extension"

namespace paigow::platform {

bool BrowserUrlOpener::OpenChecked(const std::string& url) {
    // A pop-up blocker may refuse a tab not opened by a tap: then nothing opened.
    return EM_ASM_INT(
               { return window.open(UTF8ToString($0), '_blank', 'noopener') !== null ? 1 : 0; },
               url.c_str()) != 0;
}

}  // namespace paigow::platform
