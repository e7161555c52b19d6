#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

#include "cloud/CloudResponse.h"
#include "cloud/core/CallError.h"

namespace paigow::cloud {

// The answer on the wire: {"code":200,"status":"OK","data":{...}}, or
// {"code":<http>,"status":..,"error":<name>,"errorCode":<number>,
// "errorMessage":..,"retryAfterSeconds"?:..}.
class Envelope {
public:
    static CloudResponse Success(const nlohmann::json& data);
    static CloudResponse Failure(const CallError& error);
    // The text of a JSON value, safe for any bytes it holds.
    static std::string Text(const nlohmann::json& value);
};

}  // namespace paigow::cloud
