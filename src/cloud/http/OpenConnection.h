#pragma once

namespace paigow::cloud {

// What the server keeps of each connection it serves, plain or TLS: enough
// to end it when the server stops.
class OpenConnection {
public:
    virtual ~OpenConnection() = default;
    // Safe from any thread. The request being answered is finished (its
    // answer says the connection closes); a connection waiting for its next
    // request is closed at once.
    virtual void Shutdown() = 0;
};

}  // namespace paigow::cloud
