#pragma once

#include <chrono>
#include <cstddef>

namespace paigow::cloud {

// What one connection may cost the server. A client that asks for more is
// answered with an error and its connection closed, before the server holds
// more of its request than these allow.
struct HttpLimits {
    // Largest request body; a larger one is refused from its Content-Length
    // (or as its chunks arrive), unread.
    std::size_t maxBodyBytes = 256 * 1024;
    // Request line and header fields together.
    std::size_t maxHeaderBytes = 16 * 1024;
    // A whole request must arrive within this time of the previous answer (or
    // of the connection), and an answer must be taken within it: a client that
    // trickles bytes, or stays silent on a kept-alive connection, is closed.
    std::chrono::milliseconds requestTimeout = std::chrono::seconds(30);
    // Over TLS, the handshake must be done within this time of the
    // connection; the first request's time starts after it.
    std::chrono::milliseconds handshakeTimeout = std::chrono::seconds(10);
    // After an error answer the server reads and drops what the client is
    // still sending, for a short while, so the answer is not lost to a reset.
    std::chrono::milliseconds lingerTimeout = std::chrono::seconds(2);
    std::size_t maxLingerBytes = 1024 * 1024;
};

}  // namespace paigow::cloud
