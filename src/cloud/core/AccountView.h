#pragma once

#include <nlohmann/json.hpp>

#include "cloud/storage/Records.h"
#include "cloud/storage/StorageTransaction.h"

namespace paigow::cloud {

// How an account reads on the wire, in a login's answer and in
// GetAccountInfo.
class AccountView {
public:
    // AccountInfo{PlayFabId, Created, TitleInfo{DisplayName?, AvatarUrl,
    // Created}, FacebookInfo?{FacebookId}, AppleAccountInfo?{AppleSubjectId}}.
    static nlohmann::json AccountInfo(StorageTransaction& store, const Account& account);
    // PlayerProfile{PlayerId, DisplayName?, Created?, Locations?[{CountryCode,
    // LastLogin}]}, the first location first.
    static nlohmann::json PlayerProfile(StorageTransaction& store, const Account& account,
                                        bool showCreated, bool showLocations);
};

}  // namespace paigow::cloud
