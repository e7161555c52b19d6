#pragma once

#include <string_view>

namespace paigow::save {

// Keys kept on this device only; they never enter the save. The identity
// tokens live in the credential store under their names, not here.
class PlayerPrefKeysNotSync {
public:
    static constexpr std::string_view APPLE_SIGN_IN_USER_ID = "APPLE_SIGN_IN_USER_ID";
    static constexpr std::string_view APPLE_SIGN_MAIL = "APPLE_SIGN_MAIL";
    static constexpr std::string_view FACEBOOK_LOGGED = "FACEBOOK_LOGGED";
    static constexpr std::string_view DEBUG_HIDE_ADS = "DEBUG_HIDE_ADS";
    // The table's best-split hint. Kept on the device: the synchronised save's
    // keys are fixed, and another device may well be played without the hint.
    static constexpr std::string_view SHOW_BEST_SPLIT_ON = "SHOW_BEST_SPLIT_ON";
    static constexpr std::string_view APPLE_SIGN_ID_TOKEN = "APPLE_SIGN_ID_TOKEN";
    // The credential-store name of the Facebook token of a desktop sign-in.
    static constexpr std::string_view FACEBOOK_ACCESS_TOKEN = "FACEBOOK_ACCESS_TOKEN";
    // Set once the player has answered the tracking explanation on this device.
    static constexpr std::string_view AppTrackingRequestedKey = "appTrackingRequestedKey";
    // Every store delivery of this device and whether it has been credited:
    // a second device must not credit this device's transactions again.
    static constexpr std::string_view PurchaseLedgerKey = "purchaseLedgerKey";
    // The desktop's test store: transactions it has charged and not finished.
    static constexpr std::string_view TestStoreTransactionsKey = "testStoreTransactionsKey";
};

}  // namespace paigow::save
