#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "economy/titledata/GoldenBucketSettings.h"
#include "engine/Event.h"
#include "save/PlayFabDataSync.h"
#include "save/PlayFabError.h"
#include "save/PlayFabResults.h"

namespace paigow::engine {
class Context;
}

namespace paigow::economy {

// The economy's numbers that the cloud service's title data tunes without a
// new build: the starting balance, the free bonus and the golden bucket's
// settings, read after every login. The two amounts are cached on the device
// and read from the store on every use, so the last value received stays in
// force across restarts and offline play. Title data never stops the login:
// whatever is missing or malformed keeps what was in force before.
// Reached as context.Service<economy::PlayFabTitleData>().
class PlayFabTitleData {
public:
    static constexpr std::string_view StartingBalanceKey = "StartingBalance";
    static constexpr std::string_view TwoHourBonusKey = "TwoHourBonus";
    static constexpr std::string_view BucketSettingsKey = "Bucket_Settings";
    static constexpr std::string_view AppleJWTKey = "AppleJWT";
    // Declared by the server's record; the game does not read it.
    static constexpr std::string_view TableMinBetsKey = "TableMinBets";
    // The save's cache, which the new-save dialogs read without the economy.
    static constexpr std::string_view StartingBalancePlayerPrefKey =
        save::PlayFabDataSync::StartingBalancePlayerPrefKey;
    static constexpr std::string_view TwoHourBonusPlayerPrefKey = "TwoHourBonusPlayerPrefKey";
    static constexpr std::int32_t DefaultStartingBalance =
        static_cast<std::int32_t>(save::PlayFabDataSync::DefaultStartingBalance);
    static constexpr std::int32_t DefaultTwoHourBonus = 100000;

    static constexpr std::string_view LoadedLog = "PlayFab loaded titleData:";
    static constexpr std::string_view ErrorLog = "PlayFab Got error getting titleData:";

    using Success = std::function<void()>;
    using Failure = std::function<void(const save::PlayFabError&)>;

    explicit PlayFabTitleData(engine::Context& context);
    PlayFabTitleData(const PlayFabTitleData&) = delete;
    PlayFabTitleData& operator=(const PlayFabTitleData&) = delete;

    // Asks for all title data; exactly one callback runs (either may be
    // absent), after the values have been taken.
    void LoadTitleData(Success onSuccess, Failure onFailure);

    std::int32_t StartingBalance() const;
    void SetStartingBalance(std::int32_t chips);
    std::int32_t TwoHourBonus() const;
    void SetTwoHourBonus(std::int32_t chips);

    // Set when a load ended, with or without success.
    bool hasLoadedTitleData = false;

    // The settings the server sent in this run; none until then.
    const std::optional<GoldenBucketSettings>& ReceivedBucketSettings() const {
        return receivedBucketSettings;
    }
    // The settings in force: the received ones, else the built-in ones.
    GoldenBucketSettings BucketSettings() const;
    // Raised with each settings that arrive, for the golden bucket.
    engine::Event<const GoldenBucketSettings&> OnBucketSettingsReceived;

    // The client secret that revokes an Apple sign-in, held for the run only
    // and never written or logged; empty until the title data holds one.
    const std::string& AppleJWT() const { return appleJWT; }

private:
    using TitleData = std::map<std::string, std::string>;

    void TakeTitleData(const TitleData& data);
    // The whole number of chips under key, when it is one; logs why not.
    std::optional<std::int32_t> ReadChips(const TitleData& data, std::string_view key,
                                          std::int32_t inForce) const;
    void TakeBucketSettings(const TitleData& data);

    engine::Context& context;
    std::optional<GoldenBucketSettings> receivedBucketSettings;
    std::string appleJWT;
    // Lets late answers see that this object is gone.
    std::shared_ptr<int> lifetime = std::make_shared<int>(0);
};

}  // namespace paigow::economy
