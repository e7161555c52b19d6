/*
 * Fetches the title data and puts its values into force. LoadTitleData starts the request, and a
 * good answer flows through TakeTitleData, which takes the two chip amounts, then the bucket
 * settings, then the AppleJWT entry. The amounts are not held in this object: their getters go to
 * PlayFabDataSync and the key-value store on each call, while the bucket settings and the AppleJWT
 * value live in members. The caller's callback runs last, after hasLoadedTitleData is set.
 */
#include "economy/titledata/PlayFabTitleData.h"

#include <charconv>
#include <limits>
#include <utility>

#include "engine/Context.h"
#include "engine/KeyValueStore.h"
#include "engine/KeyValueTransaction.h"
#include "engine/Log.h"
#include "save/PlayFabClientAPI.h"

namespace paigow::economy {

namespace {

// Digits only, within the 32-bit range the cache holds: a sign, a fraction,
// spaces or an exponent make it no whole number of chips.
std::optional<std::int32_t> WholeChips(std::string_view text) {
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    // from_chars stops at the first character it can't use, so "12.5" leaves stop at the point,
    // short of end, and is refused. Parsing into 64 bits lets "2147483648" through to the range
    // check below, which turns it down.
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
    if (value < 0 || value > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
    return static_cast<std::int32_t>(value);
}

}  // namespace

PlayFabTitleData::PlayFabTitleData(engine::Context& appContext) : context(appContext) {}

void PlayFabTitleData::LoadTitleData(Success onSuccess, Failure onFailure) {
    std::weak_ptr<int> alive = lifetime;
    context.Service<save::PlayFabClientAPI>().GetTitleData(
        [this, alive, onSuccess](const save::GetTitleDataResult& result) {
            // The weak pointer expires with the object, so this test must come before the first
            // use of a member.
            if (alive.expired()) return;
            TakeTitleData(result.Data);
            hasLoadedTitleData = true;
            if (onSuccess) onSuccess();
        },
        [this, alive, onFailure](const save::PlayFabError& error) {
            if (alive.expired()) return;
            context.GetLog().Error(std::string(ErrorLog) + " " + error.Report());
            hasLoadedTitleData = true;
            if (onFailure) onFailure(error);
        });
}

void PlayFabTitleData::TakeTitleData(const TitleData& data) {
    // Both amounts are read before either is written. An empty result skips its setter, so one bad
    // entry doesn't hold back the other.
    const std::optional<std::int32_t> startingBalance =
        ReadChips(data, StartingBalanceKey, StartingBalance());
    const std::optional<std::int32_t> twoHourBonus =
        ReadChips(data, TwoHourBonusKey, TwoHourBonus());
    {
        engine::KeyValueTransaction both(context.Store());
        if (startingBalance) SetStartingBalance(*startingBalance);
        if (twoHourBonus) SetTwoHourBonus(*twoHourBonus);
        both.Commit();
    }
    context.GetLog().Info(LoadedLog);
    // Bucket listeners run inside this call, on a first load while hasLoadedTitleData is still
    // false.
    TakeBucketSettings(data);
    if (const auto secret = data.find(std::string(AppleJWTKey));
        secret != data.end() && !secret->second.empty())
        appleJWT = secret->second;
}

std::optional<std::int32_t> PlayFabTitleData::ReadChips(const TitleData& data, std::string_view key,
                                                        std::int32_t inForce) const {
    const auto entry = data.find(std::string(key));
    // A missing key is passed over silently; only a malformed value is logged. inForce serves the
    // message alone.
    if (entry == data.end()) return std::nullopt;
    std::optional<std::int32_t> chips = WholeChips(entry->second);
    if (!chips)
        context.GetLog().Warning("PlayFab titleData " + std::string(key) +
                                 " is not a whole number of chips; keeping " +
                                 std::to_string(inForce));
    return chips;
}

void PlayFabTitleData::TakeBucketSettings(const TitleData& data) {
    const auto entry = data.find(std::string(BucketSettingsKey));
    if (entry == data.end()) return;
    std::optional<GoldenBucketSettings> settings = GoldenBucketSettings::FromJson(entry->second);
    if (!settings) {
        context.GetLog().Warning("PlayFab titleData " + std::string(BucketSettingsKey) +
                                 " is not a JSON object; the golden bucket keeps its settings");
        return;
    }
    // Stored before the event, so a listener that calls BucketSettings() gets the new settings.
    receivedBucketSettings = *settings;
    OnBucketSettingsReceived.Raise(*settings);
}

GoldenBucketSettings PlayFabTitleData::BucketSettings() const {
    return receivedBucketSettings.value_or(GoldenBucketSettings{});
}

std::int32_t PlayFabTitleData::StartingBalance() const {
    return static_cast<std::int32_t>(context.Service<save::PlayFabDataSync>().StartingBalance());
}

void PlayFabTitleData::SetStartingBalance(std::int32_t chips) {
    context.Service<save::PlayFabDataSync>().SetStartingBalance(chips);
}

std::int32_t PlayFabTitleData::TwoHourBonus() const {
    return context.Store().GetInt(TwoHourBonusPlayerPrefKey, DefaultTwoHourBonus);
}

void PlayFabTitleData::SetTwoHourBonus(std::int32_t chips) {
    context.Store().SetInt(TwoHourBonusPlayerPrefKey, chips);
}

}  // namespace paigow::economy
