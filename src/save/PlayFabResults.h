#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/DateTime.h"

namespace paigow::save {

// What the cloud calls answer, read from the service's JSON by
// PlayFabClientAPI. Times are UTC.

struct UserAccountInfo {
    std::string PlayFabId;
    std::optional<engine::DateTime> Created;
    // The title display name and avatar URL; empty when the account has none.
    std::string DisplayName;
    std::string AvatarUrl;
    // Set when a Facebook identity is linked.
    std::string FacebookId;
    bool AppleLinked = false;
};

struct PlayerLocation {
    std::string CountryCode;
    std::optional<engine::DateTime> LastLogin;
};

struct PlayerProfile {
    std::string PlayerId;
    std::optional<engine::DateTime> Created;
    std::vector<PlayerLocation> Locations;
};

struct LoginResult {
    std::string PlayFabId;
    std::string SessionTicket;
    std::string EntityId;
    bool NewlyCreated = false;
    std::optional<engine::DateTime> LastLoginTime;
    std::optional<UserAccountInfo> AccountInfo;
    std::optional<PlayerProfile> Profile;
};

struct UserDataRecord {
    std::string Value;
    std::optional<engine::DateTime> LastUpdated;
};

struct GetUserDataResult {
    std::map<std::string, UserDataRecord> Data;
    std::uint32_t DataVersion = 0;
};

struct UpdateUserDataResult {
    std::uint32_t DataVersion = 0;
    // The operator's keys this update removed, with the values they held
    // at that moment: what a consumer of a gift or an offer really took.
    std::map<std::string, std::string> Consumed;
};

struct GetTitleDataResult {
    std::map<std::string, std::string> Data;
};

// A purchase of the test store, signed by the service for the session's
// player: a Google Play receipt (ReceiptJson, Signature) and the same
// purchase as an Amazon receipt (ReceiptId, UserId).
struct SandboxPurchaseResult {
    std::string ReceiptJson;
    std::string Signature;
    std::string ReceiptId;
    std::string UserId;
};

struct ExecuteFunctionResult {
    std::string FunctionName;
    // The function's result as JSON text, as the game parses it.
    std::string FunctionResult;
    // How long the function ran on the server.
    std::int64_t ExecutionTimeMilliseconds = 0;
};

// A call that answers nothing but success.
struct EmptyResult {};

}  // namespace paigow::save
