#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "cloud/Instant.h"
#include "cloud/storage/Records.h"
#include "cloud/storage/StorageTransaction.h"

namespace paigow::cloud {

// One call as a handler sees it: its body, the moment it is answered, the
// transaction all its reads and writes go through and, for a call made with
// a ticket, the session, whose player is the only one the call acts for.
struct CallContext {
    StorageTransaction& store;
    const nlohmann::json& body;
    Instant now;
    std::string_view peer;
    std::optional<Session> session;

    const std::string& PlayerId() const { return session->playerId; }
};

}  // namespace paigow::cloud
