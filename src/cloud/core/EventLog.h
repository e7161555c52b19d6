#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "cloud/Instant.h"
#include "cloud/storage/StorageTransaction.h"

namespace paigow::cloud {

// What happened to an account, for the operator and for the rules that
// look back (a device that moved, a gift consumed). Kinds: login, link,
// unlink, move, gift_set, gift_consumed, offer_set, offer_consumed, receipt,
// delete_flag, deactivate.
class EventLog {
public:
    static void Record(StorageTransaction& store, const std::string& playerId, Instant at,
                       std::string_view kind, const nlohmann::json& detail,
                       std::string_view subject = {}, std::string_view counterpart = {});
};

}  // namespace paigow::cloud
