#pragma once

#include <string_view>

namespace paigow::save {

// Keys kept on this device only; they never enter the save. The Apple
// identity token lives in the credential store under its name, not here.
class PlayerPrefKeysNotSync {
public:
    static constexpr std::string_view APPLE_SIGN_IN_USER_ID = "APPLE_SIGN_IN_USER_ID";
    static constexpr std::string_view APPLE_SIGN_MAIL = "APPLE_SIGN_MAIL";
    static constexpr std::string_view FACEBOOK_LOGGED = "FACEBOOK_LOGGED";
    static constexpr std::string_view DEBUG_HIDE_ADS = "DEBUG_HIDE_ADS";
    static constexpr std::string_view APPLE_SIGN_ID_TOKEN = "APPLE_SIGN_ID_TOKEN";
    // Set once the player has answered the tracking explanation on this device.
    static constexpr std::string_view AppTrackingRequestedKey = "appTrackingRequestedKey";
    // Every store delivery of this device and whether it has been credited:
    // a second device must not credit this device's transactions again.
    static constexpr std::string_view PurchaseLedgerKey = "purchaseLedgerKey";
    // The desktop's test store: transactions it has charged and not finished.
    static constexpr std::string_view TestStoreTransactionsKey = "testStoreTransactionsKey";
};

}  // namespace paigow::save
