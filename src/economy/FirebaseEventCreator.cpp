/*
 * Turns balance changes, played hands and purchases into named analytics events with typed
 * parameters. The constructor subscribes to the earning and spending events of the globals; the
 * other events come from direct calls. The LogEvent overloads all end in Deliver, which sends at
 * once when FirebaseInitializer's shared isInitialized is set and otherwise waits for its
 * OnInitialized. Balance and table are read when an event is logged, so a held event carries the
 * values of that moment.
 */
#include "economy/FirebaseEventCreator.h"

#include <cmath>
#include <cstdint>
#include <string>

#include "economy/AnalyticsSink.h"
#include "economy/FirebaseInitializer.h"
#include "engine/Context.h"
#include "engine/Event.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "save/GlobalsAccessor.h"
#include "save/InvariantText.h"
#include "save/PlayerPrefKeys.h"

namespace paigow::economy {

namespace {

save::GlobalsAccessor& Globals(engine::Context& context) {
    return context.Service<save::GlobalsAccessor>();
}

// Gives the hands_played_type value. A mode other than the two named ones is sent as its number,
// so 7 gives "7".
std::string TableName(rules::PaiGowPlayMode mode) {
    switch (mode) {
        case rules::PaiGowPlayMode::Regular:
            return "Regular";
        case rules::PaiGowPlayMode::FaceUp:
            return "FaceUp";
    }
    return std::to_string(static_cast<int>(mode));
}

// The play bet as stored, so a purchase in the lobby, with no table open,
// still reports the bet the player will sit down with. A stored text that is
// not a usable amount counts as no bet, as the table reads it.
double StoredPlayBet(engine::Context& context) {
    const auto bet = save::InvariantText::ParseDouble(
        context.Store().GetString(save::PlayerPrefKeys::PLAY_BET, "0"));
    // The optional is tested before it is read, and isfinite turns away NaN and infinity. A stored
    // "25" gives 25, while "-5" gives 0.
    return bet && std::isfinite(*bet) && *bet >= 0 ? *bet : 0.0;
}

std::string YesNo(double bet) {
    return bet > 0 ? "Yes" : "No";
}

}  // namespace

// Both callbacks capture this, so the object must stay at its address; the deleted copy operations
// keep it there. context is declared before the subscriptions and so is set before a callback can
// use it.
FirebaseEventCreator::FirebaseEventCreator(engine::Context& runContext)
    : context(runContext),
      onMoneyEarning(
          Globals(runContext).OnMoneyEarning,
          [this](double amount, save::ChipsEarnedType type) { LogCashEarnedEvent(amount, type); }),
      onMoneySpending(
          Globals(runContext).OnMoneySpending,
          [this](double amount, save::ChipsSpentType type) { LogCashSpentEvent(amount, type); }) {}

void FirebaseEventCreator::LogEvent(std::string_view name) {
    Deliver(name, {});
}

void FirebaseEventCreator::LogEvent(std::string_view name, const AnalyticsParameter& parameter) {
    Deliver(name, {parameter});
}

void FirebaseEventCreator::LogEvent(std::string_view name,
                                    const std::vector<AnalyticsParameter>& parameters) {
    // Read here just for the log line; Deliver reads the flag again to choose its path.
    const bool ready = context.Shared<FirebaseInitializer>().isInitialized;
    context.GetLog().Info("Firebase: " + std::string(name) +
                          "FirebaseInitializer.isInitialized: " + (ready ? "True" : "False"));
    Deliver(name, parameters);
}

// The lambda captures the run's context rather than this, and owns a string copy of the name,
// because a held event can go out long after the caller's string_view has ended.
void FirebaseEventCreator::Deliver(std::string_view name,
                                   std::vector<AnalyticsParameter> parameters) {
    auto& initializer = context.Shared<FirebaseInitializer>();
    // The held copy is the caller's list as it was now; the service gets a
    // fresh array of it whenever the event goes out.
    auto send = [&runContext = context, eventName = std::string(name),
                 held = std::move(parameters)] {
        // The sink is looked up at sending time. With none in the context the event is dropped.
        if (auto* sink = runContext.Find<AnalyticsSink>())
            sink->LogEvent(eventName, CreateParameters(held));
    };
    if (initializer.isInitialized) {
        send();
    } else {
        engine::AddSingleCallListener(initializer.OnInitialized, std::move(send));
    }
    // Written for held events too, so this line does not prove that the service got the event.
    DebugLog(name);
}

// With a balance of 1000 and 500 earned for WatchedAd, the event carries chips_balance 1000 and
// chips_earned_watched_ad 500.
void FirebaseEventCreator::LogCashEarnedEvent(double earnedCoins,
                                              save::ChipsEarnedType earnedType) {
    const auto parameterName = CashEarnedName(earnedType);
    if (!parameterName) return;
    LogEvent(ChipsEconomyEvent, std::vector<AnalyticsParameter>{
                                    {"chips_balance", Globals(context).Money()},
                                    {std::string(*parameterName), earnedCoins},
                                });
}

void FirebaseEventCreator::LogCashSpentEvent(double earnedCash, save::ChipsSpentType spentType) {
    const auto parameterName = CashSpentName(spentType);
    if (!parameterName) return;
    LogEvent(ChipsEconomyEvent, std::vector<AnalyticsParameter>{
                                    {"chips_balance", Globals(context).Money()},
                                    {std::string(*parameterName), earnedCash},
                                });
}

// Side bets go out twice, as a Yes or No and as the amount. A fortune bet of 5 gives fortune "Yes"
// and fortune_bet 5.
void FirebaseEventCreator::LogHandsPlayedEvent(double baseBet, double fortuneBonusBet,
                                               double aceHighbet) {
    LogEvent(HandsPlayedEvent,
             std::vector<AnalyticsParameter>{
                 {"hands_played_revenue", Globals(context).LifeTimeRevenue()},
                 {"bet", baseBet},
                 {"hands_played_type", TableName(Globals(context).SelectedTable())},
                 {"fortune", YesNo(fortuneBonusBet)},
                 {"fortune_bet", fortuneBonusBet},
                 {"push_ace_high", YesNo(aceHighbet)},
                 {"push_ace_high_bet", aceHighbet},
             });
}

// hands_remaining is the balance over the stored play bet: 1000 chips at a bet of 25 give 40.
void FirebaseEventCreator::LogPurchaseEvent(std::string_view trackingID, double price) {
    const double balance = Globals(context).Money();
    // A play bet of 0 gives an infinite number of hands, as the division says.
    const double handsRemaining = balance / StoredPlayBet(context);
    LogEvent(PurchaseEvent,
             std::vector<AnalyticsParameter>{
                 {"purchase_id", std::string(trackingID)},
                 {"purchase_chips_balance", balance},
                 {"hands_remaining", handsRemaining},
                 {"purchase_revenue", price},
                 {"hands_played_total", std::int64_t{Globals(context).PlayedHands()}},
             });
}

std::vector<AnalyticsParameter> FirebaseEventCreator::CreateParameters(
    const std::vector<AnalyticsParameter>& parameters) {
    return parameters;
}

void FirebaseEventCreator::DebugLog(std::string_view name) const {
    context.GetLog().Info("Firebase Event: " + std::string(name));
}

// Searches the table in order. On nullopt LogCashEarnedEvent sends nothing, so a new reason needs
// an entry in cashEarnedString to be reported.
std::optional<std::string_view> FirebaseEventCreator::CashEarnedName(save::ChipsEarnedType type) {
    for (const auto& [earned, parameterName] : cashEarnedString)
        if (earned == type) return parameterName;
    return std::nullopt;
}

std::optional<std::string_view> FirebaseEventCreator::CashSpentName(save::ChipsSpentType type) {
    for (const auto& [spent, parameterName] : cashSpentString)
        if (spent == type) return parameterName;
    return std::nullopt;
}

}  // namespace paigow::economy
