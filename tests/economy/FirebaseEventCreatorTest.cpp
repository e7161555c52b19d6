/*
 * Follows analytics events from the event creator to the recording service. They are held while
 * the start-up check is open, sent in order once it succeeds, and kept back when it fails.
 * MakeReady and StartAnalytics start the service and give its answer in one call, so whatever a
 * test does before them happens while analytics is not ready. Balance changes come in through the
 * globals accessor and consent through the privacy handler, and the tests then read what the sink
 * and the log recorded.
 */
#include "economy/FirebaseEventCreator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "economy/AnalyticsTestContext.h"
#include "save/GlobalsAccessor.h"
#include "shell/IPrivacyHandler.h"
#include "shell/privacy/PrivacyHandler.h"

namespace paigow::economy {
namespace {

using Status = AnalyticsSink::DependencyStatus;
using Names = std::vector<std::string>;
using Parameters = std::vector<AnalyticsParameter>;

// Protected inheritance lets the test bodies use the context's members directly. GoogleTest builds
// a new fixture object for each test, so held events, readiness and consent do not carry over.
class FirebaseEventCreatorTest : public ::testing::Test, protected testing::AnalyticsTestContext {};

TEST_F(FirebaseEventCreatorTest, EventsBeforeReadinessAreHeldAndSentInOrderOnceReady) {
    // A free bonus collected while the service is still starting; the balance
    // moves on before the service is up, and the held event keeps the old one.
    auto& globals = context.Service<save::GlobalsAccessor>();
    // SetMoney sets the starting balance without reporting it: the three events expected below
    // come from the credit, the bonus and the debit.
    globals.SetMoney(1000);
    globals.AddMoneyWithEvent(2500, save::ChipsEarnedType::HourlyFreeBonus);
    Events().LogEvent(FirebaseEventCreator::BonusCollectedEvent);
    globals.RemoveMoneyWithEvent(300, save::ChipsSpentType::Gameplay);
    EXPECT_TRUE(sink.Events().empty());

    MakeReady();
    EXPECT_EQ(sink.EventNames(), (Names{"chips_economy", "bonus_collected", "chips_economy"}));
    EXPECT_EQ(sink.Events()[0].parameters,
              (Parameters{{"chips_balance", 1000.0}, {"chips_earned_hourly_free_bonus", 2500.0}}));
    EXPECT_TRUE(sink.Events()[1].parameters.empty());
    // The balance is read when the debit is made and before it is applied: 1000 + 2500 = 3500, not
    // 3200. Reading it at the flush would give the same number for both economy events.
    EXPECT_EQ(sink.Events()[2].parameters,
              (Parameters{{"chips_balance", 3500.0}, {"chips_spent_gameplay", 300.0}}));

    // Once ready, events go out at once and the held ones are not sent again.
    globals.AddMoneyWithEvent(100, save::ChipsEarnedType::None);
    Events().LogEvent(FirebaseEventCreator::NotEnoughChipsPopupShownEvent);
    // The credit of 100 has the type None and adds no entry, so the popup event alone follows the
    // first three. A second flush of the held events would show up here as repeated names.
    EXPECT_EQ(sink.EventNames(), (Names{"chips_economy", "bonus_collected", "chips_economy",
                                        "not_enough_chips_popup_shown"}));
}

TEST_F(FirebaseEventCreatorTest, HeldEventKeepsTheParametersAsTheyWereWhenLogged) {
    Parameters parameters{{"bucket_type", "1"}};
    Events().LogEvent(FirebaseEventCreator::GoldenBucketEvent, parameters);
    // Changing and growing the caller's list after the call must not reach the held event, so the
    // creator has to keep its own copy until the flush.
    parameters[0].value = std::string("3");
    parameters.push_back({"extra", 1});

    MakeReady();
    ASSERT_EQ(sink.Events().size(), 1u);
    EXPECT_EQ(sink.Events()[0].parameters, (Parameters{{"bucket_type", "1"}}));
}

TEST_F(FirebaseEventCreatorTest, FailedStartLogsTheStatusAndEventsAreNeverSent) {
    // One event is logged before the failed answer and another after it, so both the held events
    // and a direct send are checked.
    Events().LogEvent("notification", AnalyticsParameter{"notification_type", "free_bonus"});
    StartAnalytics(Status::UnavailablePermission);

    EXPECT_FALSE(IsInitialized());
    EXPECT_TRUE(logLines->Contains(engine::LogLevel::Error,
                                   "Could not resolve all Firebase dependencies: "
                                   "UnavailablePermission"));
    Events().LogEvent(FirebaseEventCreator::ReviewPromptCalledEvent);
    EXPECT_TRUE(sink.Events().empty());
    // The collection setting stays unset because it belongs to the ready step, which a failed
    // start does not reach.
    EXPECT_FALSE(sink.CollectionSetting().has_value());
}

TEST_F(FirebaseEventCreatorTest, WithoutAnAnalyticsServiceNothingIsSentAndNothingBreaks) {
    // The context was given ownership of the recording sink, so after the removal the test judges
    // by the ready flag and the log and leaves the sink reference alone.
    context.Remove<AnalyticsSink>();
    Events().LogEvent(FirebaseEventCreator::BonusCollectedEvent);
    FirebaseInitializer::StartService(context);
    EXPECT_FALSE(IsInitialized());
    EXPECT_TRUE(logLines->Contains(engine::LogLevel::Error,
                                   "Could not resolve all Firebase dependencies: "));
}

TEST_F(FirebaseEventCreatorTest, StartLogsAndOnlyTheMultiParameterFormReportsReadiness) {
    Events().LogEvent("chips_economy", Parameters{{"chips_balance", 1.0}});
    Events().LogEvent("golden_bucket", AnalyticsParameter{"bucket_type", "2"});
    Events().LogEvent("bonus_collected");
    MakeReady();
    Events().LogEvent("chips_economy", Parameters{{"chips_balance", 1.0}});

    std::vector<std::string> lines;
    for (const auto& line : logLines->Lines()) lines.push_back(line.text);
    // A call with a parameter list writes two lines, first the ready flag and then the event name;
    // the single-parameter and name-only calls write one. Nothing stands between "Init Firebase"
    // and the next call, so flushing the three held events must not log them again.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "Firebase: chips_economyFirebaseInitializer.isInitialized: False",
                         "Firebase Event: chips_economy",
                         "Firebase Event: golden_bucket",
                         "Firebase Event: bonus_collected",
                         "Init Firebase",
                         "Firebase: chips_economyFirebaseInitializer.isInitialized: True",
                         "Firebase Event: chips_economy",
                     }));
}

// Gives a fixed consent state and shows no popup, so the ready step can be run against each stored
// answer.
class FakePrivacyHandler final : public shell::IPrivacyHandler {
public:
    explicit FakePrivacyHandler(UserConsentStates stored) : state(stored) {}
    UserConsentStates GetSavedUserConsentState() override { return state; }
    void ShowGDPRPopup(bool, bool) override {}
    void ShowAppTrackingPopup() override {}

private:
    UserConsentStates state;
};

TEST_F(FirebaseEventCreatorTest, CollectionIsOnOnlyWithConsentAndEventsStillGoOut) {
    using State = shell::IPrivacyHandler::UserConsentStates;
    // NotAsked and ConsentGivenNo keep collection off. The other three turn it on, including
    // UnknownCountry.
    const struct {
        State stored;
        bool collection;
    } cases[] = {
        {State::NotAsked, false},       {State::NotNeeded, true},
        {State::ConsentGivenNo, false}, {State::ConsentGivenYes, true},
        {State::UnknownCountry, true},
    };
    for (const auto& c : cases) {
        // Each state needs a run of its own, since readiness and the collection setting last as
        // long as the context. The handler is provided before MakeReady so that the consent is in
        // place when the ready step sets collection.
        testing::AnalyticsTestContext run;
        run.context.Provide<shell::IPrivacyHandler>(std::make_unique<FakePrivacyHandler>(c.stored));
        run.Events().LogEvent(FirebaseEventCreator::BonusCollectedEvent);
        run.MakeReady();
        SCOPED_TRACE(static_cast<int>(c.stored));
        EXPECT_EQ(run.sink.CollectionSetting(), c.collection);
        ASSERT_EQ(run.sink.Events().size(), 1u);
        // The event was logged before the service was up, yet it carries the setting from the
        // consent. Collection must therefore be set before the held events are flushed.
        EXPECT_EQ(run.sink.Events()[0].collectionEnabled, c.collection);
    }
    // A run without a consent flow collects.
    testing::AnalyticsTestContext bare;
    bare.MakeReady();
    EXPECT_EQ(bare.sink.CollectionSetting(), true);
}

TEST_F(FirebaseEventCreatorTest, CollectionFollowsAConsentGivenOrWithdrawnOnceReady) {
    // The event is part of the state the context shares for PrivacyHandler, so it can be raised
    // without a handler object in this run.
    auto& consent = context.Shared<shell::PrivacyHandler>().OnConsentChanged;
    // Told before the service is ready, it is left to the ready step.
    consent.Raise(false);
    EXPECT_FALSE(sink.CollectionSetting().has_value());
    MakeReady();
    // The early false is not remembered. The ready step decides for itself, and with no consent
    // flow in this run the result is on.
    EXPECT_EQ(sink.CollectionSetting(), true);
    consent.Raise(false);
    EXPECT_EQ(sink.CollectionSetting(), false);
    Events().LogEvent(FirebaseEventCreator::BonusCollectedEvent);
    consent.Raise(true);
    EXPECT_EQ(sink.CollectionSetting(), true);
    Events().LogEvent(FirebaseEventCreator::BonusCollectedEvent);
    ASSERT_EQ(sink.Events().size(), 2u);
    // Each record keeps the setting that applied when it was sent. Withdrawn consent changes that
    // mark but does not stop the event.
    EXPECT_FALSE(sink.Events()[0].collectionEnabled);
    EXPECT_TRUE(sink.Events()[1].collectionEnabled);
}

TEST_F(FirebaseEventCreatorTest, CreditsAndDebitsNameTheirReasonAndNoneReportsNothing) {
    using Earned = save::ChipsEarnedType;
    // A new earning reason needs a row here, or its parameter name goes untested. None is left out
    // because it has no name and is checked at the end.
    const struct {
        Earned type;
        const char* parameter;
    } credits[] = {
        {Earned::Install, "chips_earned_install"},
        {Earned::FacebookLogin, "chips_earned_facebook_login"},
        {Earned::WatchedAd, "chips_earned_watched_ad"},
        {Earned::Purchase, "chips_earned_purchase"},
        {Earned::HourlyFreeBonus, "chips_earned_hourly_free_bonus"},
        {Earned::Gameplay, "chips_earned_gameplay"},
        {Earned::FreeLiveOps, "chips_earned_free_liveops"},
    };
    MakeReady();
    for (const auto& c : credits) {
        sink.Clear();
        Events().LogCashEarnedEvent(125.5, c.type);
        ASSERT_EQ(sink.Events().size(), 1u) << c.parameter;
        EXPECT_EQ(sink.Events()[0].name, "chips_economy");
        // Logging reports the amount without crediting it, so the balance stays 0.0 through all
        // the rounds.
        EXPECT_EQ(sink.Events()[0].parameters,
                  (Parameters{{"chips_balance", 0.0}, {c.parameter, 125.5}}));
    }

    sink.Clear();
    Events().LogCashSpentEvent(40, save::ChipsSpentType::Gameplay);
    EXPECT_EQ(sink.Events().at(0).parameters,
              (Parameters{{"chips_balance", 0.0}, {"chips_spent_gameplay", 40.0}}));

    // No parameter name, no event: neither None nor a value the game never defined.
    sink.Clear();
    Events().LogCashEarnedEvent(100, Earned::None);
    Events().LogCashEarnedEvent(100, static_cast<Earned>(42));
    Events().LogCashSpentEvent(100, save::ChipsSpentType::None);
    EXPECT_TRUE(sink.Events().empty());
}

}  // namespace
}  // namespace paigow::economy
