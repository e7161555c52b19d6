/*
 * Reads the browser's online flag afresh on each call and maps it to Online or Offline, caching
 * nothing.
 */
#include "platform/web/BrowserNetworkState.h"

#include <emscripten.h>

// EM_ASM names its arguments $0, $1, ...
#pragma clang diagnostic ignored "-Wdollar-in-identifier-extension"

namespace paigow::platform {

NetworkState::State BrowserNetworkState::Network() const {
    return EM_ASM_INT({ return navigator.onLine ? 1 : 0; }) != 0 ? State::Online : State::Offline;
}

}  // namespace paigow::platform
