#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "economy/AnalyticsParameter.h"
#include "engine/Event.h"
#include "save/ChipsEarnedType.h"
#include "save/ChipsSpentType.h"

namespace paigow::engine {
class Context;
}

namespace paigow::economy {

// Builds the economy's analytics events and hands them to the analytics
// service. Events logged before the service is ready are held and sent, in the
// order they were logged, once FirebaseInitializer reports it ready. From its
// creation (the analytics start makes it) it reports every credit and debit
// of the balance. Reached as context.Service<economy::FirebaseEventCreator>().
class FirebaseEventCreator {
public:
    static constexpr std::string_view ChipsEconomyEvent = "chips_economy";
    static constexpr std::string_view HandsPlayedEvent = "hands_played";
    static constexpr std::string_view PurchaseEvent = "purchase";
    static constexpr std::string_view GoldenBucketEvent = "golden_bucket";
    static constexpr std::string_view NotificationEvent = "notification";
    static constexpr std::string_view BonusCollectedEvent = "bonus_collected";
    static constexpr std::string_view NotEnoughChipsPopupShownEvent =
        "not_enough_chips_popup_shown";
    static constexpr std::string_view ReviewPromptCalledEvent = "review_prompt_called";

    // Parameters of the golden-bucket and notification events, for their callers.
    static constexpr std::string_view BucketTypeParameter = "bucket_type";
    static constexpr std::string_view NotificationTypeParameter = "notification_type";

    // The "chips_economy" parameter that carries the amount, by reason.
    static constexpr std::array<std::pair<save::ChipsEarnedType, std::string_view>, 7>
        cashEarnedString{{
            {save::ChipsEarnedType::WatchedAd, "chips_earned_watched_ad"},
            {save::ChipsEarnedType::Purchase, "chips_earned_purchase"},
            {save::ChipsEarnedType::HourlyFreeBonus, "chips_earned_hourly_free_bonus"},
            {save::ChipsEarnedType::FacebookLogin, "chips_earned_facebook_login"},
            {save::ChipsEarnedType::Install, "chips_earned_install"},
            {save::ChipsEarnedType::Gameplay, "chips_earned_gameplay"},
            {save::ChipsEarnedType::FreeLiveOps, "chips_earned_free_liveops"},
        }};
    static constexpr std::array<std::pair<save::ChipsSpentType, std::string_view>, 1>
        cashSpentString{{
            {save::ChipsSpentType::Gameplay, "chips_spent_gameplay"},
        }};

    explicit FirebaseEventCreator(engine::Context& context);
    FirebaseEventCreator(const FirebaseEventCreator&) = delete;
    FirebaseEventCreator& operator=(const FirebaseEventCreator&) = delete;

    void LogEvent(std::string_view name);
    void LogEvent(std::string_view name, const AnalyticsParameter& parameter);
    void LogEvent(std::string_view name, const std::vector<AnalyticsParameter>& parameters);

    // Reports a credit before it is applied, so the balance is the old one.
    // A reason without a parameter name (None) reports nothing.
    void LogCashEarnedEvent(double earnedCoins, save::ChipsEarnedType earnedType);
    // Reports a debit before it is applied. None reports nothing.
    void LogCashSpentEvent(double earnedCash, save::ChipsSpentType spentType);
    void LogHandsPlayedEvent(double baseBet, double fortuneBonusBet, double aceHighbet);
    void LogPurchaseEvent(std::string_view trackingID, double price);

    // The parameters as the fresh array handed to the service.
    static std::vector<AnalyticsParameter> CreateParameters(
        const std::vector<AnalyticsParameter>& parameters);
    void DebugLog(std::string_view name) const;

    static std::optional<std::string_view> CashEarnedName(save::ChipsEarnedType type);
    static std::optional<std::string_view> CashSpentName(save::ChipsSpentType type);

private:
    void Deliver(std::string_view name, std::vector<AnalyticsParameter> parameters);

    engine::Context& context;
    engine::ScopedSubscription onMoneyEarning;
    engine::ScopedSubscription onMoneySpending;
};

}  // namespace paigow::economy
