#pragma once

#include "platform/NetworkState.h"

namespace paigow::platform {

// The browser's own word on the network (navigator.onLine): offline when it
// knows there is no network at all, online otherwise.
class BrowserNetworkState final : public NetworkState {
public:
    State Network() const override;
};

}  // namespace paigow::platform
