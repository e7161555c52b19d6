/*
 * Turns typed reads and writes of the balance, options, counters and flags into key-value store
 * calls, using ints for flags and counters, floats for volumes and text for amounts and dates. A
 * balance change is checked first, then announced to listeners, then written through SetMoney,
 * which stores, uploads and announces the result in that order. Amounts are read back through
 * ReadAmount, and its callers replace broken text with 0, so those getters can write to the store.
 * The two volume switches also pass their level on to the audio engine.
 */
#include "save/GlobalsAccessor.h"

#include <cmath>
#include <string>

#include "engine/Audio.h"
#include "engine/Context.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "save/DateParser.h"
#include "save/IPlayFabDataSync.h"
#include "save/InvariantText.h"
#include "save/PlayerPrefKeys.h"
#include "save/PlayerPrefKeysNotSync.h"

namespace paigow::save {

using Keys = PlayerPrefKeys;

GlobalsAccessor::GlobalsAccessor(engine::Context& runContext) : context(runContext) {}

engine::KeyValueStore& GlobalsAccessor::Store() const {
    return context.Store();
}

// A key that was never stored reads as defaultValue. Once something is stored, just 1 counts as
// true, so a stored 2 reads as false even where the default is true.
bool GlobalsAccessor::Flag(std::string_view key, bool defaultValue) const {
    return Store().GetInt(key, defaultValue ? 1 : 0) == 1;
}

void GlobalsAccessor::SetFlag(std::string_view key, bool value) {
    Store().SetInt(key, value ? 1 : 0);
}

// Amounts go in as text because a float keeps whole numbers exact only up to 16,777,216, and
// 16,777,217 would already be rounded. ReadAmount parses this text back, so the two must keep
// using matching InvariantText functions.
void GlobalsAccessor::SetAmount(std::string_view key, double value) {
    Store().SetString(key, InvariantText::FormatDouble(value));
}

// An amount that reads as NaN or an infinity is as broken as one that does
// not read at all: a balance like that would let every bet through.
std::optional<double> GlobalsAccessor::ReadAmount(std::string_view key) const {
    // A missing key takes the default "0" and so reads as a valid zero, not as a broken amount
    // that triggers a reset.
    const auto value = InvariantText::ParseDouble(Store().GetString(key, "0"));
    if (!value || !std::isfinite(*value)) return std::nullopt;
    return value;
}

double GlobalsAccessor::Money() {
    if (const auto money = ReadAmount(Keys::MONEY)) return *money;
    // Logged before the reset, since SetMoney overwrites the broken text that the message quotes.
    context.GetLog().Error("Money incorrectly saved. Current playerpref: " +
                           Store().GetString(Keys::MONEY, "0") + " Resetting.");
    SetMoney(0);
    return 0;
}

// Money() returns 0 both for a missing key and for a stored zero, so telling them apart means
// asking the store for the key itself.
bool GlobalsAccessor::HasStoredMoney() const {
    return Store().HasKey(Keys::MONEY);
}

// The store is written first so that the upload and the listeners of OnMoneyChanged find the new
// amount there. A listener may therefore call Money() even during a reset without starting another
// one.
void GlobalsAccessor::SetMoney(double value) {
    SetAmount(Keys::MONEY, value);
    if (auto* sync = context.Find<IPlayFabDataSync>()) sync->UploadPlayerPrefKeys();
    OnMoneyChanged.Raise(value);
}

// Zero passes, so a change of 0 still raises its events and writes the balance. The finite check
// is needed for positive infinity, which would pass the comparison with 0.
bool GlobalsAccessor::IsValidChange(double amount, std::string_view operation) const {
    if (std::isfinite(amount) && amount >= 0) return true;
    context.GetLog().Error(std::string(operation) + ": refused the amount " +
                           InvariantText::FormatDouble(amount) + ", the balance stays as it is.");
    return false;
}

void GlobalsAccessor::AddMoneyWithEvent(double amount, ChipsEarnedType type) {
    if (!IsValidChange(amount, "AddMoneyWithEvent")) return;
    // Listeners see the balance from before the credit.
    OnMoneyEarning.Raise(amount, type);
    // An Install credit replaces the balance, while other types add to it. With 500 stored, a
    // credit of 2000 gives 2000 for Install and 2500 otherwise.
    SetMoney(type == ChipsEarnedType::Install ? amount : Money() + amount);
}

void GlobalsAccessor::RemoveMoneyWithEvent(double amount, ChipsSpentType type) {
    if (!IsValidChange(amount, "RemoveMoneyWithEvent")) return;
    OnMoneySpending.Raise(amount, type);
    // The balance is read after OnMoneySpending has been raised, so a change made by one of its
    // listeners is included in the subtraction.
    SetMoney(Money() - amount);
    OnMoneySpent.Raise(amount, type);
}

std::optional<engine::DateTime> GlobalsAccessor::FirstStartDate() const {
    const std::string text = Store().GetString(Keys::FIRST_START_DATE);
    // Checked before parsing because Parse never answers "no date": text it cannot read becomes
    // the minimum date plus a logged error.
    if (text.empty()) return std::nullopt;
    return context.Service<DateParser>().Parse(text);
}

void GlobalsAccessor::SetFirstStartDate(std::optional<engine::DateTime> value) {
    Store().SetString(Keys::FIRST_START_DATE, value ? InvariantText::FormatDate(*value) : "");
}

// With no stored volume this reads as full, so MusicOn() is true until a volume of 0 is saved.
// SoundVolume follows the same rule.
float GlobalsAccessor::MusicVolume() const {
    return Store().GetFloat(Keys::MUSIC_VOLUME, 1.0f);
}
void GlobalsAccessor::SetMusicVolume(float value) {
    Store().SetFloat(Keys::MUSIC_VOLUME, value);
}
float GlobalsAccessor::SoundVolume() const {
    return Store().GetFloat(Keys::SOUND_VOLUME, 1.0f);
}
void GlobalsAccessor::SetSoundVolume(float value) {
    Store().SetFloat(Keys::SOUND_VOLUME, value);
}

// Stores either 0 or 1, so an in-between level is not kept: a volume of 0.3 switched off and on
// again comes back as 1.
void GlobalsAccessor::SetMusicOn(bool on) {
    const float volume = on ? 1.0f : 0.0f;
    SetMusicVolume(volume);
    // SetMusicVolume just saves the number; this call is what changes the level being played.
    context.GetAudio().SetCategoryVolume(MusicCategory, volume);
}

void GlobalsAccessor::SetSoundOn(bool on) {
    const float volume = on ? 1.0f : 0.0f;
    SetSoundVolume(volume);
    context.GetAudio().SetCategoryVolume(SoundCategory, volume);
}

// The default decides what a player with nothing stored gets: the flags from here through
// AutoRebetOn start on, and those after it start off.
bool GlobalsAccessor::PlayTableMusic() const {
    return Flag(Keys::PLAY_TABLE_MUSIC, true);
}
void GlobalsAccessor::SetPlayTableMusic(bool value) {
    SetFlag(Keys::PLAY_TABLE_MUSIC, value);
}
bool GlobalsAccessor::VoiceOn() const {
    return Flag(Keys::VOICE_ON, true);
}
void GlobalsAccessor::SetVoiceOn(bool value) {
    SetFlag(Keys::VOICE_ON, value);
}
bool GlobalsAccessor::NotificationsOn() const {
    return Flag(Keys::NOTIFICATIONS_ON, true);
}
void GlobalsAccessor::SetNotificationsOn(bool value) {
    SetFlag(Keys::NOTIFICATIONS_ON, value);
}
bool GlobalsAccessor::HapticFeedbackOn() const {
    return Flag(Keys::HAPTIC_FEEDBACK_ON, true);
}
void GlobalsAccessor::SetHapticFeedbackOn(bool value) {
    SetFlag(Keys::HAPTIC_FEEDBACK_ON, value);
}
bool GlobalsAccessor::AutoRebetOn() const {
    return Flag(Keys::AUTO_REBET_ON, true);
}
void GlobalsAccessor::SetAutoRebetOn(bool value) {
    SetFlag(Keys::AUTO_REBET_ON, value);
}
// The key comes from PlayerPrefKeysNotSync, as does the one for FacebookLogged, while the other
// flags use Keys. Getter and setter must name the same list.
bool GlobalsAccessor::ShowBestSplitOn() const {
    return Flag(PlayerPrefKeysNotSync::SHOW_BEST_SPLIT_ON, false);
}
void GlobalsAccessor::SetShowBestSplitOn(bool value) {
    SetFlag(PlayerPrefKeysNotSync::SHOW_BEST_SPLIT_ON, value);
}
bool GlobalsAccessor::FacebookLogged() const {
    return Flag(PlayerPrefKeysNotSync::FACEBOOK_LOGGED, false);
}
void GlobalsAccessor::SetFacebookLogged(bool value) {
    SetFlag(PlayerPrefKeysNotSync::FACEBOOK_LOGGED, value);
}
bool GlobalsAccessor::FacebookLoginRewardClaimed() const {
    return Flag(Keys::FACEBOOK_LOGIN_REWARD_CLAIMED, false);
}
void GlobalsAccessor::SetFacebookLoginRewardClaimed(bool value) {
    SetFlag(Keys::FACEBOOK_LOGIN_REWARD_CLAIMED, value);
}
bool GlobalsAccessor::FirstPurchaseDone() const {
    return Flag(Keys::FIRST_PURCHASE_DONE, false);
}
void GlobalsAccessor::SetFirstPurchaseDone(bool value) {
    SetFlag(Keys::FIRST_PURCHASE_DONE, value);
}
bool GlobalsAccessor::ReviewPromptShowed() const {
    return Flag(Keys::REVIEW_PROMPTED_SHOWED, false);
}
void GlobalsAccessor::SetReviewPromptShowed(bool value) {
    SetFlag(Keys::REVIEW_PROMPTED_SHOWED, value);
}
bool GlobalsAccessor::UserWithinEU() const {
    return Flag(Keys::USER_EU, false);
}
void GlobalsAccessor::SetUserWithinEU(bool value) {
    SetFlag(Keys::USER_EU, value);
}
bool GlobalsAccessor::HasSeenLiveOpsPack() const {
    return Flag(Keys::HAS_SEEN_LIVE_OPS_DEAL, false);
}
void GlobalsAccessor::SetHasSeenLiveOpsPack(bool value) {
    SetFlag(Keys::HAS_SEEN_LIVE_OPS_DEAL, value);
}
bool GlobalsAccessor::HasReceivedStartingBalance() const {
    return Flag(Keys::HAS_RECEIVED_STARTING_BALANCE, false);
}
void GlobalsAccessor::SetHasReceivedStartingBalance(bool value) {
    SetFlag(Keys::HAS_RECEIVED_STARTING_BALANCE, value);
}

std::int32_t GlobalsAccessor::PlayedHands() const {
    return Store().GetInt(Keys::PLAYED_HANDS, 0);
}
// Replaces the stored count; nothing here adds to it.
void GlobalsAccessor::SetPlayedHands(std::int32_t value) {
    Store().SetInt(Keys::PLAYED_HANDS, value);
}
std::int32_t GlobalsAccessor::PlayedSessions() const {
    return Store().GetInt(Keys::PLAYED_SESSIONS, 0);
}
void GlobalsAccessor::SetPlayedSessions(std::int32_t value) {
    Store().SetInt(Keys::PLAYED_SESSIONS, value);
}
std::int32_t GlobalsAccessor::LastBankerChipPosition() const {
    return Store().GetInt(Keys::LAST_BANKER_CHIP_POSITION, 0);
}
void GlobalsAccessor::SetLastBankerChipPosition(std::int32_t value) {
    Store().SetInt(Keys::LAST_BANKER_CHIP_POSITION, value);
}

// Unlike a reset in Money(), the reset here goes through SetAmount alone, so it starts no upload
// and raises no event.
double GlobalsAccessor::LifeTimeRevenue() {
    if (const auto value = ReadAmount(Keys::LIFE_TIME_REVENUE)) return *value;
    SetLifeTimeRevenue(0);
    return 0;
}
void GlobalsAccessor::SetLifeTimeRevenue(double value) {
    SetAmount(Keys::LIFE_TIME_REVENUE, value);
}
double GlobalsAccessor::HighestBetPlayed() {
    if (const auto value = ReadAmount(Keys::HIGHEST_BET_PLAYED)) return *value;
    SetHighestBetPlayed(0);
    return 0;
}
void GlobalsAccessor::SetHighestBetPlayed(double value) {
    SetAmount(Keys::HIGHEST_BET_PLAYED, value);
}

rules::PaiGowPlayMode GlobalsAccessor::SelectedTable() const {
    // The number is compared with FaceUp instead of being cast, so callers get one of two known
    // modes whatever the store holds.
    const std::int32_t stored = Store().GetInt(Keys::SELECTED_TABLE, 0);
    return stored == static_cast<std::int32_t>(rules::PaiGowPlayMode::FaceUp)
               ? rules::PaiGowPlayMode::FaceUp
               : rules::PaiGowPlayMode::Regular;
}
void GlobalsAccessor::SetSelectedTable(rules::PaiGowPlayMode value) {
    // Saves hold the enumerator's number, so renumbering PaiGowPlayMode would change which table
    // an existing save selects.
    Store().SetInt(Keys::SELECTED_TABLE, static_cast<std::int32_t>(value));
}

}  // namespace paigow::save
