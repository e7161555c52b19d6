#pragma once

#include <optional>
#include <stdexcept>
#include <string>

#include "cloud/core/ErrorCode.h"

namespace paigow::cloud {

// A call refused. Thrown from wherever the refusal is found, so the call's
// transaction is rolled back on the way out and the service answers with
// the error's envelope. The message goes on the wire: it names what was
// wrong, never a value the client sent.
class CallError : public std::runtime_error {
public:
    CallError(ErrorCode code, const std::string& message,
              std::optional<int> retryAfterSeconds = std::nullopt)
        : std::runtime_error(message), errorCode(code), retryAfter(retryAfterSeconds) {}

    ErrorCode Code() const { return errorCode; }
    std::optional<int> RetryAfterSeconds() const { return retryAfter; }

private:
    ErrorCode errorCode;
    std::optional<int> retryAfter;
};

}  // namespace paigow::cloud
