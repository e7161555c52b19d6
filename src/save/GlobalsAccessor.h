#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/DateTime.h"
#include "engine/Event.h"
#include "rules/PaiGowPlayMode.h"
#include "save/AudioCategories.h"
#include "save/ChipsEarnedType.h"
#include "save/ChipsSpentType.h"

namespace paigow::engine {
class Context;
class KeyValueStore;
}  // namespace paigow::engine

namespace paigow::save {

// The player's balance, options, counters and flags, typed over the
// key-value store. Nothing is cached: every get reads the store and every
// set writes it. The balance changes through AddMoneyWithEvent and
// RemoveMoneyWithEvent, which tell their reason and amount to whoever listens
// (analytics, the golden bucket); every balance write is uploaded and
// announced through OnMoneyChanged.
// Reached as context.Service<save::GlobalsAccessor>().
class GlobalsAccessor {
public:
    static constexpr double FacebookLoginRewardChips = 100000;
    static constexpr double WatchAdChips = 10000;
    static constexpr int FirstReviewPromptAfterPlays = 100;
    // The audio categories the two volume switches drive.
    static constexpr std::string_view SoundCategory = AudioCategories::Sfx;
    static constexpr std::string_view MusicCategory = AudioCategories::Music;

    explicit GlobalsAccessor(engine::Context& context);

    // Set by the debug menu, cleared once the rate-us popup is submitted.
    bool ForceShowReviewButton = false;
    // The new balance, after every balance write.
    engine::Event<double> OnMoneyChanged;
    // A credit or debit about to be written (the balance still reads the old
    // amount): the amount and its reason. Analytics reports from these.
    engine::Event<double, ChipsEarnedType> OnMoneyEarning;
    engine::Event<double, ChipsSpentType> OnMoneySpending;
    // A debit just written, after OnMoneyChanged. The golden bucket fills from it.
    engine::Event<double, ChipsSpentType> OnMoneySpent;

    // A stored text that is not a number is logged, reset to 0 (uploaded
    // and announced) and read as 0.
    double Money();
    void SetMoney(double value);
    // A balance has been stored on this device (written here or downloaded),
    // even one of 0.
    bool HasStoredMoney() const;
    // An amount that is negative or not finite is refused with a logged
    // error: stored, it would make the next read reset the balance to 0.
    void AddMoneyWithEvent(double amount, ChipsEarnedType type);
    void RemoveMoneyWithEvent(double amount, ChipsSpentType type);

    std::optional<engine::DateTime> FirstStartDate() const;
    void SetFirstStartDate(std::optional<engine::DateTime> value);

    float MusicVolume() const;
    void SetMusicVolume(float value);
    float SoundVolume() const;
    void SetSoundVolume(float value);
    bool MusicOn() const { return MusicVolume() > 0; }
    void SetMusicOn(bool on);
    bool SoundOn() const { return SoundVolume() > 0; }
    void SetSoundOn(bool on);

    bool PlayTableMusic() const;
    void SetPlayTableMusic(bool value);
    bool VoiceOn() const;
    void SetVoiceOn(bool value);
    bool NotificationsOn() const;
    void SetNotificationsOn(bool value);
    bool HapticFeedbackOn() const;
    void SetHapticFeedbackOn(bool value);
    bool AutoRebetOn() const;
    void SetAutoRebetOn(bool value);
    // The table's hint of the best way to set the player's cards; off until the player asks.
    bool ShowBestSplitOn() const;
    void SetShowBestSplitOn(bool value);
    bool FacebookLogged() const;
    void SetFacebookLogged(bool value);
    bool FacebookLoginRewardClaimed() const;
    void SetFacebookLoginRewardClaimed(bool value);
    bool FirstPurchaseDone() const;
    void SetFirstPurchaseDone(bool value);
    bool ReviewPromptShowed() const;
    void SetReviewPromptShowed(bool value);
    bool UserWithinEU() const;
    void SetUserWithinEU(bool value);
    bool HasSeenLiveOpsPack() const;
    void SetHasSeenLiveOpsPack(bool value);
    bool HasReceivedStartingBalance() const;
    void SetHasReceivedStartingBalance(bool value);

    std::int32_t PlayedHands() const;
    void SetPlayedHands(std::int32_t value);
    std::int32_t PlayedSessions() const;
    void SetPlayedSessions(std::int32_t value);
    std::int32_t LastBankerChipPosition() const;
    void SetLastBankerChipPosition(std::int32_t value);

    // A stored text that is not a number is replaced by 0 silently.
    double LifeTimeRevenue();
    void SetLifeTimeRevenue(double value);
    double HighestBetPlayed();
    void SetHighestBetPlayed(double value);

    // A stored number that names no table reads as the regular table.
    rules::PaiGowPlayMode SelectedTable() const;
    void SetSelectedTable(rules::PaiGowPlayMode value);
    bool IsFaceUpPaiGowPoker() const { return SelectedTable() == rules::PaiGowPlayMode::FaceUp; }

private:
    bool IsValidChange(double amount, std::string_view operation) const;
    engine::KeyValueStore& Store() const;
    bool Flag(std::string_view key, bool defaultValue) const;
    void SetFlag(std::string_view key, bool value);
    void SetAmount(std::string_view key, double value);
    std::optional<double> ReadAmount(std::string_view key) const;

    engine::Context& context;
};

}  // namespace paigow::save
