/*
 * Names the values that make up the player's save and records how each is held in the key-value
 * store. Code reads and writes a value through its constant, while Registry pairs the same
 * constants with their kinds so that the set can be walked in order or searched with Find. A
 * constant alone is therefore not enough: a key missing from Registry is unknown to Find.
 * Everything here is constexpr, so there is no state to set up and no order of calls.
 */
#pragma once

#include <array>
#include <string_view>

#include "save/PlayerPrefKey.h"

namespace paigow::save {

// The synchronised keys: the player's save, copied to the cloud and back.
// Each constant's text is its own name. Keys nothing writes any more stay,
// so a store that still holds them from an older version keeps syncing them.
class PlayerPrefKeys {
public:
    // Read and written by PlayFabUserData as 1 for deleted and 0 for not; the registry kind has to
    // stay Int to match its GetInt and SetInt.
    static constexpr std::string_view ACCOUNT_DELETED = "ACCOUNT_DELETED";
    static constexpr std::string_view USER_COUNTRY = "USER_COUNTRY";
    static constexpr std::string_view FIRST_START_DATE = "FIRST_START_DATE";
    // Held as text, unlike the counters further down, so it must be read and written as a string.
    static constexpr std::string_view MONEY = "MONEY";
    // This key and the two volumes are the registry's only Float entries.
    static constexpr std::string_view GAME_SPEED = "GAME_SPEED";
    static constexpr std::string_view MUSIC_VOLUME = "MUSIC_VOLUME";
    // An Int among the volume keys, so it is not read the way its neighbours are.
    static constexpr std::string_view PLAY_TABLE_MUSIC = "PLAY_TABLE_MUSIC";
    static constexpr std::string_view SOUND_VOLUME = "SOUND_VOLUME";
    static constexpr std::string_view VOICE_ON = "VOICE_ON";
    static constexpr std::string_view NOTIFICATIONS_ON = "NOTIFICATIONS_ON";
    static constexpr std::string_view HAPTIC_FEEDBACK_ON = "HAPTIC_FEEDBACK_ON";
    static constexpr std::string_view AUTO_REBET_ON = "AUTO_REBET_ON";
    // The spelling is part of the stored key. Correcting the text would leave values already saved
    // under it unread.
    static constexpr std::string_view FRIEND_CHALLANGES_ON = "FRIEND_CHALLANGES_ON";
    static constexpr std::string_view FACEBOOK_LOGIN_REWARD_CLAIMED =
        "FACEBOOK_LOGIN_REWARD_CLAIMED";
    static constexpr std::string_view FIRST_PURCHASE_DONE = "FIRST_PURCHASE_DONE";
    static constexpr std::string_view PLAYED_HANDS = "PLAYED_HANDS";
    static constexpr std::string_view PLAYED_SESSIONS = "PLAYED_SESSIONS";
    // An Int, whereas FREE_COINS_TIMESTAMP and NEXT_LIMITED_AD_TIMER below are strings; the names
    // do not tell the kind, so check Registry before using a key.
    static constexpr std::string_view LAST_AD_SHOWED = "LAST_AD_SHOWED";
    static constexpr std::string_view CLAIMED_FREE_BONUSES = "CLAIMED_FREE_BONUSES";
    static constexpr std::string_view FREE_COINS_TIMESTAMP = "FREE_COINS_TIMESTAMP";
    static constexpr std::string_view NEXT_LIMITED_AD_TIMER = "NEXT_LIMITED_AD_TIMER";
    static constexpr std::string_view HAS_SEEN_STARTER_DEAL = "HAS_SEEN_STARTER_DEAL";
    static constexpr std::string_view HAS_PURCHASED_LAST_DEAL = "HAS_PURCHASED_LAST_DEAL";
    // Held as a string, while the similarly named LAST_TIME_REVIEW_PROMPT_SHOWN is an Int.
    static constexpr std::string_view LAST_TIME_SPECIAL_DEAL = "LAST_TIME_SPECIAL_DEAL";
    static constexpr std::string_view LAST_ACTIVE_DEAL = "LAST_ACTIVE_DEAL";
    static constexpr std::string_view LAST_TIME_REVIEW_PROMPT_SHOWN =
        "LAST_TIME_REVIEW_PROMPT_SHOWN";
    static constexpr std::string_view REVIEW_PROMPTED_SHOWED = "REVIEW_PROMPTED_SHOWED";
    // Text, as MONEY is.
    static constexpr std::string_view LIFE_TIME_REVENUE = "LIFE_TIME_REVENUE";
    // An Int, although GDPR next to it is a string.
    static constexpr std::string_view USER_EU = "USER_EU";
    static constexpr std::string_view GDPR = "GDPR";
    static constexpr std::string_view LIVE_OPS_PACK_START_DATE = "LIVE_OPS_PACK_START_DATE";
    static constexpr std::string_view CURRENT_LIVE_OPS_PACK = "CURRENT_LIVE_OPS_PACK";
    static constexpr std::string_view HAS_SEEN_LIVE_OPS_DEAL = "HAS_SEEN_LIVE_OPS_DEAL";
    // Both bucket times and the bucket value are held as strings.
    static constexpr std::string_view BUCKET_MAXED_OUT_TIMESTAMP = "BUCKET_MAXED_OUT_TIMESTAMP";
    static constexpr std::string_view BUCKET_NOTIFICATION_TIMESTAMP =
        "BUCKET_NOTIFICATION_TIMESTAMP";
    static constexpr std::string_view GOLDEN_BUCKET_VALUE = "GOLDEN_BUCKET_VALUE";
    static constexpr std::string_view LOCAL_PURCHASE_SEGMENT = "LOCAL_PURCHASE_SEGMENT";
    // An Int, between keys that are held as text.
    static constexpr std::string_view SELECTED_TABLE = "SELECTED_TABLE";
    // This key and the three bets after it are strings; the chip position that follows them is an
    // Int.
    static constexpr std::string_view HIGHEST_BET_PLAYED = "HIGHEST_BET_PLAYED";
    static constexpr std::string_view PLAY_BET = "PLAY_BET";
    static constexpr std::string_view FORTUNE_BONUS_BET = "FORTUNE_BONUS_BET";
    static constexpr std::string_view ACE_HIGH_BONUS_BET = "ACE_HIGH_BONUS_BET";
    static constexpr std::string_view LAST_BANKER_CHIP_POSITION = "LAST_BANKER_CHIP_POSITION";
    // A new key needs a constant here, an entry at the same place in Registry and a larger array
    // size. With the size left at 44, a 45th entry does not compile. With the size raised but no
    // entry added, the array ends in an entry with an empty name and kind String, which Find would
    // return for an empty name.
    static constexpr std::string_view HAS_RECEIVED_STARTING_BALANCE =
        "HAS_RECEIVED_STARTING_BALANCE";

    // Every key with its kind, in declaration order; the order of the save.
    static constexpr std::array<PlayerPrefKey, 44> Registry{{
        {ACCOUNT_DELETED, PlayerPrefKind::Int},
        {USER_COUNTRY, PlayerPrefKind::String},
        {FIRST_START_DATE, PlayerPrefKind::String},
        {MONEY, PlayerPrefKind::String},
        {GAME_SPEED, PlayerPrefKind::Float},
        {MUSIC_VOLUME, PlayerPrefKind::Float},
        {PLAY_TABLE_MUSIC, PlayerPrefKind::Int},
        {SOUND_VOLUME, PlayerPrefKind::Float},
        {VOICE_ON, PlayerPrefKind::Int},
        {NOTIFICATIONS_ON, PlayerPrefKind::Int},
        {HAPTIC_FEEDBACK_ON, PlayerPrefKind::Int},
        {AUTO_REBET_ON, PlayerPrefKind::Int},
        {FRIEND_CHALLANGES_ON, PlayerPrefKind::Int},
        {FACEBOOK_LOGIN_REWARD_CLAIMED, PlayerPrefKind::Int},
        {FIRST_PURCHASE_DONE, PlayerPrefKind::Int},
        {PLAYED_HANDS, PlayerPrefKind::Int},
        {PLAYED_SESSIONS, PlayerPrefKind::Int},
        {LAST_AD_SHOWED, PlayerPrefKind::Int},
        {CLAIMED_FREE_BONUSES, PlayerPrefKind::Int},
        {FREE_COINS_TIMESTAMP, PlayerPrefKind::String},
        {NEXT_LIMITED_AD_TIMER, PlayerPrefKind::String},
        {HAS_SEEN_STARTER_DEAL, PlayerPrefKind::Int},
        {HAS_PURCHASED_LAST_DEAL, PlayerPrefKind::Int},
        {LAST_TIME_SPECIAL_DEAL, PlayerPrefKind::String},
        {LAST_ACTIVE_DEAL, PlayerPrefKind::String},
        {LAST_TIME_REVIEW_PROMPT_SHOWN, PlayerPrefKind::Int},
        {REVIEW_PROMPTED_SHOWED, PlayerPrefKind::Int},
        {LIFE_TIME_REVENUE, PlayerPrefKind::String},
        {USER_EU, PlayerPrefKind::Int},
        {GDPR, PlayerPrefKind::String},
        {LIVE_OPS_PACK_START_DATE, PlayerPrefKind::String},
        {CURRENT_LIVE_OPS_PACK, PlayerPrefKind::String},
        {HAS_SEEN_LIVE_OPS_DEAL, PlayerPrefKind::Int},
        {BUCKET_MAXED_OUT_TIMESTAMP, PlayerPrefKind::String},
        {BUCKET_NOTIFICATION_TIMESTAMP, PlayerPrefKind::String},
        {GOLDEN_BUCKET_VALUE, PlayerPrefKind::String},
        {LOCAL_PURCHASE_SEGMENT, PlayerPrefKind::String},
        {SELECTED_TABLE, PlayerPrefKind::Int},
        {HIGHEST_BET_PLAYED, PlayerPrefKind::String},
        {PLAY_BET, PlayerPrefKind::String},
        {FORTUNE_BONUS_BET, PlayerPrefKind::String},
        {ACE_HIGH_BONUS_BET, PlayerPrefKind::String},
        {LAST_BANKER_CHIP_POSITION, PlayerPrefKind::Int},
        {HAS_RECEIVED_STARTING_BALANCE, PlayerPrefKind::Int},
    }};

    // The registry entry of a key name, or null for a key outside the set.
    static constexpr const PlayerPrefKey* Find(std::string_view name) {
        // Walks the entries in order and compares the text, case included: "MONEY" matches the
        // fourth entry, "money" none. The loop variable must stay a reference, since a copy would
        // make the returned address point at a local that is gone.
        for (const auto& key : Registry) {
            // Points into the static array, so it stays valid for the whole run and the caller
            // must not free it.
            if (key.name == name) return &key;
        }
        // Callers have to test for this. PlayFabUserData's own keys, such as
        // "PlayFabIdPlayerPrefKey", are not in Registry and end here.
        return nullptr;
    }
};

}  // namespace paigow::save
