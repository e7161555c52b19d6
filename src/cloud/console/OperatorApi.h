#pragma once

#include <nlohmann/json.hpp>
#include <string_view>

#include "cloud/CloudResponse.h"
#include "cloud/OperatorConsole.h"

namespace paigow::cloud {

// The operator's commands over the network, "/Operator/<Command>" with the
// command's arguments as a JSON object:
//   SetTitleData {Key, Value, Internal?}    ListTitleData {}
//   Gift {PlayerId, Chips}                  Offer {PlayerId, Offer}
//   Player {Player}                         Receipts {PlayerId}
//   Events {PlayerId}                       Delete {PlayerId}
// A command done answers {"text": ...}; a refused one throws CallError
// (InvalidParams) with the console's reason. The caller has checked the
// operator key.
class OperatorApi {
public:
    static CloudResponse Run(OperatorConsole& console, std::string_view command,
                             const nlohmann::json& arguments);
};

}  // namespace paigow::cloud
