#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "cloud/core/AccountLifecycle.h"
#include "cloud/core/CallContext.h"
#include "cloud/core/JsonBody.h"

namespace paigow::cloud {

// The server functions the game runs through ExecuteFunction. The caller is
// always the session's player: a "playerID" parameter may name another
// player only where the function says so (a public profile, an account the
// caller's identity moved away from).
class ServerFunctions {
public:
    explicit ServerFunctions(const AccountLifecycle& accounts);

    // {FunctionName, FunctionParameter?, GeneratePlayStreamEvent?} ->
    // {FunctionName, FunctionResult, ExecutionTimeMilliseconds}
    nlohmann::json Execute(CallContext& call) const;

private:
    // {"segment": "NonSpender" .. "MegaWhale"}
    nlohmann::json GetPurchaseSegment(CallContext& call, const JsonBody& parameters) const;
    // The profile record; "" for an unknown player.
    nlohmann::json GetPlayerData(CallContext& call, const JsonBody& parameters) const;
    nlohmann::json DeactivateAbandonedAccount(CallContext& call, const JsonBody& parameters) const;
    nlohmann::json SetDeleteAccountFlag(CallContext& call, const JsonBody& parameters) const;

    const AccountLifecycle& accounts;
};

}  // namespace paigow::cloud
