#pragma once

#include <optional>
#include <string>

namespace paigow::cloud {

// The service's answer: an HTTP status and the JSON envelope, success or
// error, exactly as it goes on the wire.
struct CloudResponse {
    int status = 200;
    std::string body;
    // Set with status 429: how long the client should wait before calling again.
    std::optional<int> retryAfterSeconds;
};

}  // namespace paigow::cloud
