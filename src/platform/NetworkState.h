#pragma once

namespace paigow::platform {

// What the machine says of its network, for the cloud transport over HTTP:
// asked before every call, so it never waits. NetworkManager answers on the
// desktop, the browser's navigator.onLine on the web.
class NetworkState {
public:
    enum class State { Unknown, Offline, Online };

    virtual ~NetworkState() = default;
    virtual State Network() const = 0;
};

}  // namespace paigow::platform
