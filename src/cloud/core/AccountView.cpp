/*
 * Builds the JSON for an account from its record and from rows read in the caller's transaction:
 * AccountInfo adds the linked identities, PlayerProfile the locations. An empty display name is
 * left out, while AvatarUrl is sent as it stands. Neither method looks at the account's status;
 * GetAccountInfo has that checked by Require first.
 */
#include "cloud/core/AccountView.h"

#include "cloud/core/TimeText.h"

namespace paigow::cloud {

nlohmann::json AccountView::AccountInfo(StorageTransaction& store, const Account& account) {
    nlohmann::json titleInfo = {{"AvatarUrl", account.avatarUrl},
                                {"Created", TimeText::Iso(account.createdAt)}};
    if (!account.displayName.empty()) titleInfo["DisplayName"] = account.displayName;
    nlohmann::json info = {{"PlayFabId", account.playerId},
                           {"Created", TimeText::Iso(account.createdAt)},
                           {"TitleInfo", titleInfo}};
    // Identities of other kinds add nothing, and a second one of the same kind would overwrite the
    // first.
    for (const Identity& identity : store.IdentitiesOf(account.playerId)) {
        if (identity.kind == IdentityKind::Facebook) {
            // The double braces make an object; a single pair of braces would make an array of two
            // texts.
            info["FacebookInfo"] = {{"FacebookId", identity.publicId}};
        } else if (identity.kind == IdentityKind::Apple) {
            info["AppleAccountInfo"] = {{"AppleSubjectId", identity.publicId}};
        }
    }
    return info;
}

nlohmann::json AccountView::PlayerProfile(StorageTransaction& store, const Account& account,
                                          bool showCreated, bool showLocations) {
    nlohmann::json profile = {{"PlayerId", account.playerId}};
    if (!account.displayName.empty()) profile["DisplayName"] = account.displayName;
    if (showCreated) profile["Created"] = TimeText::Iso(account.createdAt);
    if (showLocations) {
        // Starting from an explicit array makes an account without locations read as [] and not
        // null.
        nlohmann::json locations = nlohmann::json::array();
        for (const Location& location : store.LocationsOf(account.playerId)) {
            locations.push_back({{"CountryCode", location.countryCode},
                                 {"LastLogin", TimeText::Iso(location.lastLoginAt)}});
        }
        profile["Locations"] = locations;
    }
    return profile;
}

}  // namespace paigow::cloud
