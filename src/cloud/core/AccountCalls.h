#pragma once

#include <nlohmann/json.hpp>

#include "cloud/core/CallContext.h"

namespace paigow::cloud {

// The session's account as the player sees it, and its display name.
class AccountCalls {
public:
    // {} -> {AccountInfo}
    nlohmann::json GetAccountInfo(CallContext& call) const;
    // {DisplayName} -> {DisplayName}: 3 to 25 characters once trimmed, no
    // control characters, no "<" or ">".
    nlohmann::json UpdateDisplayName(CallContext& call) const;
};

}  // namespace paigow::cloud
