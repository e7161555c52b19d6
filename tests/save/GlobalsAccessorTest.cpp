#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/Context.h"
#include "engine/Log.h"
#include "engine/ManualDeviceClock.h"
#include "engine/MemoryKeyValueStore.h"
#include "engine/RecordingAudio.h"
#include "save/GlobalsAccessor.h"
#include "save/IPlayFabDataSync.h"
#include "save/InvariantText.h"
#include "save/PlayerPrefKeys.h"
#include "save/PlayerPrefKeysNotSync.h"

namespace paigow::save {
namespace {

using engine::DateTime;
using Keys = PlayerPrefKeys;

// Counts upload requests and sends nothing, so a test can tell one request from several.
struct CountingSync final : IPlayFabDataSync {
    int uploads = 0;
    void UploadPlayerPrefKeys() override { ++uploads; }
};

// One app run on an in-memory store, with the upload recorded and the three
// balance events heard as analytics and the golden bucket hear them. Every
// balance change is listed as (new balance, reports of credits and debits
// heard by then).
struct GlobalsFixture : ::testing::Test {
    // The context receives the addresses of the store, the audio, the log and the clock, so these
    // members are declared before it and destroyed after it.
    engine::MemoryKeyValueStore store;
    engine::RecordingAudio audio;
    engine::ManualDeviceClock deviceClock;
    std::shared_ptr<engine::CapturingLogSink> sink = std::make_shared<engine::CapturingLogSink>();
    engine::Log log{sink};
    engine::Context context{
        {.log = &log, .store = &store, .audio = &audio, .deviceClock = &deviceClock}};
    // Initialised before the accessor below, so the upload is already in the context when the
    // accessor is created.
    CountingSync& sync = Install<IPlayFabDataSync, CountingSync>();
    GlobalsAccessor& globals = context.Service<GlobalsAccessor>();

    template <typename Interface, typename Impl>
    Impl& Install() {
        // The context takes ownership, and the reference returned stays usable because the object
        // itself does not move.
        auto object = std::make_unique<Impl>();
        Impl& raw = *object;
        context.Provide<Interface>(std::move(object));
        return raw;
    }

    // The number of reports heard so far shows the order of events: {400000, 1} means one report
    // came before the announcement of 400000.
    struct Change {
        double balance;
        std::size_t reportsBefore;
        // Compares doubles exactly, which works here because the amounts used have exact binary
        // forms.
        friend bool operator==(const Change&, const Change&) = default;
    };
    std::vector<Change> changes;
    // "+amount type" for a credit, "-amount type" for a debit, each with the
    // balance it was told under.
    std::vector<std::string> reports;
    // The balance is read inside the handler, which shows whether the event comes before or after
    // the write.
    struct Filled {
        double amount;
        double balance;
        friend bool operator==(const Filled&, const Filled&) = default;
    };
    std::vector<Filled> bucket;

    // Subscribes before the test body runs, so no change a test causes goes unheard.
    void SetUp() override {
        globals.OnMoneyChanged.Subscribe([this](double balance) {
            changes.push_back({balance, reports.size()});
        });
        // Asks the accessor for its balance during the event. "+100 0 at 400000" therefore proves
        // that the 100 was not added yet.
        globals.OnMoneyEarning.Subscribe([this](double amount, ChipsEarnedType type) {
            reports.push_back("+" + Text(amount) + " " + std::to_string(static_cast<int>(type)) +
                              " at " + Text(globals.Money()));
        });
        globals.OnMoneySpending.Subscribe([this](double amount, ChipsSpentType type) {
            reports.push_back("-" + Text(amount) + " " + std::to_string(static_cast<int>(type)) +
                              " at " + Text(globals.Money()));
        });
        // The reason is ignored, as the bucket is expected to fill whatever the chips were spent
        // on.
        globals.OnMoneySpent.Subscribe([this](double amount, ChipsSpentType) {
            bucket.push_back({amount, globals.Money()});
        });
    }
    static std::string Text(double value) { return InvariantText::FormatDouble(value); }
    // Writes past the accessor, so it can store unreadable text and causes no event and no upload.
    void StoreMoney(const char* text) { store.SetString(Keys::MONEY, text); }
};

using BoolGetter = bool (GlobalsAccessor::*)() const;
using BoolSetter = void (GlobalsAccessor::*)(bool);
// Joins a flag's key with its getter and setter, so that one loop can compare the accessor with
// the raw store. A new flag needs only a new row.
struct FlagCase {
    const char* name;
    std::string_view key;
    BoolGetter get;
    BoolSetter set;
    // What the getter gives when the key was never stored.
    bool freshValue;
};
// The first five flags are on until switched off; the other seven start off. The Facebook login
// flag takes its key from the list of keys that are not synced.
const FlagCase flagCases[] = {
    {"PlayTableMusic", Keys::PLAY_TABLE_MUSIC, &GlobalsAccessor::PlayTableMusic,
     &GlobalsAccessor::SetPlayTableMusic, true},
    {"VoiceOn", Keys::VOICE_ON, &GlobalsAccessor::VoiceOn, &GlobalsAccessor::SetVoiceOn, true},
    {"NotificationsOn", Keys::NOTIFICATIONS_ON, &GlobalsAccessor::NotificationsOn,
     &GlobalsAccessor::SetNotificationsOn, true},
    {"HapticFeedbackOn", Keys::HAPTIC_FEEDBACK_ON, &GlobalsAccessor::HapticFeedbackOn,
     &GlobalsAccessor::SetHapticFeedbackOn, true},
    {"AutoRebetOn", Keys::AUTO_REBET_ON, &GlobalsAccessor::AutoRebetOn,
     &GlobalsAccessor::SetAutoRebetOn, true},
    {"FacebookLogged", PlayerPrefKeysNotSync::FACEBOOK_LOGGED, &GlobalsAccessor::FacebookLogged,
     &GlobalsAccessor::SetFacebookLogged, false},
    {"FacebookLoginRewardClaimed", Keys::FACEBOOK_LOGIN_REWARD_CLAIMED,
     &GlobalsAccessor::FacebookLoginRewardClaimed, &GlobalsAccessor::SetFacebookLoginRewardClaimed,
     false},
    {"FirstPurchaseDone", Keys::FIRST_PURCHASE_DONE, &GlobalsAccessor::FirstPurchaseDone,
     &GlobalsAccessor::SetFirstPurchaseDone, false},
    {"ReviewPromptShowed", Keys::REVIEW_PROMPTED_SHOWED, &GlobalsAccessor::ReviewPromptShowed,
     &GlobalsAccessor::SetReviewPromptShowed, false},
    {"UserWithinEU", Keys::USER_EU, &GlobalsAccessor::UserWithinEU,
     &GlobalsAccessor::SetUserWithinEU, false},
    {"HasSeenLiveOpsPack", Keys::HAS_SEEN_LIVE_OPS_DEAL, &GlobalsAccessor::HasSeenLiveOpsPack,
     &GlobalsAccessor::SetHasSeenLiveOpsPack, false},
    {"HasReceivedStartingBalance", Keys::HAS_RECEIVED_STARTING_BALANCE,
     &GlobalsAccessor::HasReceivedStartingBalance, &GlobalsAccessor::SetHasReceivedStartingBalance,
     false},
};

TEST_F(GlobalsFixture, FreshInstallReadsTheDefaults) {
    // A balance that was never stored is simply zero. An empty stored text is treated as damage
    // instead, as the repair test shows.
    EXPECT_EQ(globals.Money(), 0.0);
    EXPECT_TRUE(globals.MusicOn());
    EXPECT_TRUE(globals.SoundOn());
    EXPECT_EQ(globals.SelectedTable(), rules::PaiGowPlayMode::Regular);
    EXPECT_FALSE(globals.IsFaceUpPaiGowPoker());
    EXPECT_EQ(globals.FirstStartDate(), std::nullopt);
    EXPECT_EQ(globals.PlayedHands(), 0);
    EXPECT_EQ(globals.LifeTimeRevenue(), 0.0);
    for (const auto& flag : flagCases)
        EXPECT_EQ(std::invoke(flag.get, globals), flag.freshValue) << flag.name;
    // Reading changed nothing: no reset, no announcement.
    EXPECT_TRUE(changes.empty());
    // A repair would have written an error, so an empty log confirms that missing keys do not
    // count as bad ones.
    EXPECT_TRUE(sink->Lines().empty());
}

TEST_F(GlobalsFixture, FlagsAreStoredAsOneOrZeroAndOnlyOneReadsTrue) {
    for (const auto& flag : flagCases) {
        std::invoke(flag.set, globals, true);
        EXPECT_EQ(store.GetInt(flag.key), 1) << flag.name;
        EXPECT_TRUE(std::invoke(flag.get, globals)) << flag.name;
        std::invoke(flag.set, globals, false);
        EXPECT_EQ(store.GetInt(flag.key), 0) << flag.name;
        EXPECT_FALSE(std::invoke(flag.get, globals)) << flag.name;
        // Only the number 1 means true. A getter that tested for non-zero would pass the checks
        // above and fail here.
        store.SetInt(flag.key, 2);
        EXPECT_FALSE(std::invoke(flag.get, globals)) << flag.name;
    }
}

TEST_F(GlobalsFixture, BadStoredBalanceIsLoggedResetUploadedAndAnnouncedOnce) {
    // NaN and infinities read as numbers, but a balance like that breaks
    // every comparison at the table, so they are repaired like any other.
    for (const char* bad : {"abc", "", "NaN", "Infinity", "-Infinity"}) {
        // Each round starts from a damaged text and cleared records, so the counts below belong to
        // this text alone.
        StoreMoney(bad);
        changes.clear();
        sink->Clear();
        sync.uploads = 0;
        // This read does the repair: it returns 0 and also writes, logs, uploads and announces.
        EXPECT_EQ(globals.Money(), 0.0) << bad;
        EXPECT_EQ(store.GetString(Keys::MONEY), "0") << bad;
        EXPECT_TRUE(sink->Contains(
            engine::LogLevel::Error,
            std::string("Money incorrectly saved. Current playerpref: ") + bad + " Resetting."))
            << bad;
        // The second number is 0 because a repair is not reported as a credit or a debit.
        EXPECT_EQ(changes, (std::vector<Change>{{0.0, 0}})) << bad;
        EXPECT_EQ(sync.uploads, 1) << bad;
    }
}

TEST_F(GlobalsFixture, BalanceIsStoredAsShortestInvariantText) {
    struct Case {
        double value;
        const char* text;
    };
    // The text is the shortest that reads back to the same double, so 1e15 becomes "1E+15" and a
    // reader of the stored value must accept exponents.
    for (const Case& c : {Case{1500, "1500"}, Case{0.5, "0.5"}, Case{-20, "-20"},
                          Case{1e15, "1E+15"}, Case{1234567.25, "1234567.25"}}) {
        globals.SetMoney(c.value);
        EXPECT_EQ(store.GetString(Keys::MONEY), c.text);
        EXPECT_EQ(globals.Money(), c.value) << c.text;
    }
    // The stored text of another culture's writer still reads.
    StoreMoney(" 1,500.5 ");
    // Outer spaces and the thousands comma are accepted, so this text is not taken for damage and
    // reset to zero.
    EXPECT_EQ(globals.Money(), 1500.5);
}

TEST_F(GlobalsFixture, CreditsReportFirstThenWriteOnceAndInstallReplacesTheBalance) {
    StoreMoney("5000");
    // The install grant sets the balance instead of adding to it: 5000 becomes 400000, not 405000.
    globals.AddMoneyWithEvent(400000, ChipsEarnedType::Install);
    EXPECT_EQ(globals.Money(), 400000.0);
    // A credit without a reason is added, reported and uploaded like the others.
    globals.AddMoneyWithEvent(100, ChipsEarnedType::None);
    EXPECT_EQ(globals.Money(), 400100.0);
    globals.AddMoneyWithEvent(250.5, ChipsEarnedType::Gameplay);
    EXPECT_EQ(globals.Money(), 400350.5);

    // Each change announced once, the report of a credit made before it under
    // the old balance.
    EXPECT_EQ(changes, (std::vector<Change>{{400000, 1}, {400100, 2}, {400350.5, 3}}));
    // The number after the amount is the value of the enum: 1 for the install, 0 for no reason, 6
    // for gameplay. The last number is the balance before the credit, even for the install, which
    // replaces it.
    EXPECT_EQ(reports, (std::vector<std::string>{"+400000 1 at 5000", "+100 0 at 400000",
                                                 "+250.5 6 at 400100"}));
    // One upload for each of the three credits.
    EXPECT_EQ(sync.uploads, 3);
    EXPECT_TRUE(bucket.empty());
}

TEST_F(GlobalsFixture, DebitsReportFirstAndFillTheBucketAfterWhateverTheReason) {
    StoreMoney("80");
    globals.RemoveMoneyWithEvent(50, ChipsSpentType::Gameplay);
    EXPECT_EQ(globals.Money(), 30.0);
    globals.RemoveMoneyWithEvent(30, ChipsSpentType::None);
    EXPECT_EQ(globals.Money(), 0.0);
    // No floor here: the deal is only offered while the stake is covered.
    globals.RemoveMoneyWithEvent(10, ChipsSpentType::Gameplay);
    EXPECT_EQ(globals.Money(), -10.0);

    // Each balance is announced after its own report, so the counts run 1, 2, 3, and the last
    // balance is below zero.
    EXPECT_EQ(changes, (std::vector<Change>{{30, 1}, {0, 2}, {-10, 3}}));
    EXPECT_EQ(reports, (std::vector<std::string>{"-50 1 at 80", "-30 0 at 30", "-10 1 at 0"}));
    // Here the balances are the new ones: the 50 spent from 80 is heard at 30, while its report
    // above was heard at 80.
    EXPECT_EQ(bucket, (std::vector<Filled>{{50, 30}, {30, 0}, {10, -10}}));
    EXPECT_EQ(sync.uploads, 3);
}

TEST_F(GlobalsFixture, AmountsThatAreNegativeOrNotFiniteAreRefusedAndChangeNothing) {
    StoreMoney("500");
    const double bad[] = {-1, -0.5, std::numeric_limits<double>::quiet_NaN(),
                          std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity()};
    // Every amount goes through both directions, since a negative credit would otherwise act as a
    // debit and a negative debit as a credit.
    for (const double amount : bad) {
        globals.AddMoneyWithEvent(amount, ChipsEarnedType::Gameplay);
        globals.RemoveMoneyWithEvent(amount, ChipsSpentType::Gameplay);
    }
    // Looks at the raw text first, because a NaN that had been written would be repaired by the
    // read on the next line.
    EXPECT_EQ(store.GetString(Keys::MONEY), "500");
    EXPECT_EQ(globals.Money(), 500.0);
    EXPECT_TRUE(changes.empty());
    EXPECT_TRUE(reports.empty());
    EXPECT_TRUE(bucket.empty());
    // A refused amount ends before the upload as well as before the events.
    EXPECT_EQ(sync.uploads, 0);
    EXPECT_TRUE(
        sink->Contains(engine::LogLevel::Error,
                       "AddMoneyWithEvent: refused the amount NaN, the balance stays as it is."));
    EXPECT_TRUE(
        sink->Contains(engine::LogLevel::Error,
                       "RemoveMoneyWithEvent: refused the amount -1, the balance stays as it is."));
    // Zero is a real (if empty) change.
    globals.AddMoneyWithEvent(0, ChipsEarnedType::Gameplay);
    // The four refused kinds of amount left the list empty, so the single entry comes from the
    // zero credit.
    EXPECT_EQ(changes.size(), 1u);
}

TEST(GlobalsAccessorTest, BalanceChangesWorkWithoutUploadOrBucketInTheRun) {
    engine::MemoryKeyValueStore store;
    engine::Log log{std::make_shared<engine::CapturingLogSink>()};
    // No audio or clock is given, no upload is provided and nobody subscribes, so the accessor has
    // to manage without any of them.
    engine::Context context{{.log = &log, .store = &store}};
    auto& globals = context.Service<GlobalsAccessor>();
    globals.AddMoneyWithEvent(100, ChipsEarnedType::None);
    globals.RemoveMoneyWithEvent(40, ChipsSpentType::None);
    // From an empty store: 0 + 100 - 40 = 60.
    EXPECT_EQ(globals.Money(), 60.0);
}

TEST_F(GlobalsFixture, VolumeSwitchesWriteFullOrNoVolumeAndSetTheirCategory) {
    globals.SetSoundOn(false);
    // The switch has no flag of its own; it is kept as a volume, 0 for off and 1 for on.
    EXPECT_EQ(store.GetFloat(Keys::SOUND_VOLUME), 0.0f);
    EXPECT_EQ(audio.CategoryVolume("SFX"), 0.0f);
    EXPECT_FALSE(globals.SoundOn());
    globals.SetMusicOn(false);
    EXPECT_EQ(audio.CategoryVolume("Music"), 0.0f);
    // Both categories are silent now, so the next step can show that switching one on leaves the
    // other alone.
    EXPECT_EQ(audio.CategoryVolume("SFX"), 0.0f);
    globals.SetSoundOn(true);
    EXPECT_EQ(store.GetFloat(Keys::SOUND_VOLUME), 1.0f);
    EXPECT_EQ(audio.CategoryVolume("SFX"), 1.0f);
    EXPECT_FALSE(globals.MusicOn());

    store.SetFloat(Keys::SOUND_VOLUME, 0.3f);
    // A volume between the two counts as on, so a getter that compared with 1 would be wrong here.
    EXPECT_TRUE(globals.SoundOn());
}

TEST_F(GlobalsFixture, RevenueAndHighestBetAreRepairedSilently) {
    using Getter = double (GlobalsAccessor::*)();
    // The getters are not const because reading a bad value writes the repaired one back.
    const std::pair<std::string_view, Getter> amounts[] = {
        {Keys::LIFE_TIME_REVENUE, &GlobalsAccessor::LifeTimeRevenue},
        {Keys::HIGHEST_BET_PLAYED, &GlobalsAccessor::HighestBetPlayed},
    };
    for (const auto& [key, get] : amounts) {
        store.SetString(key, "12.5");
        EXPECT_EQ(std::invoke(get, globals), 12.5) << key;
        store.SetString(key, "x");
        // Gives zero and, as the next check shows, stores it, so the following read finds a good
        // number.
        EXPECT_EQ(std::invoke(get, globals), 0.0) << key;
        EXPECT_EQ(store.GetString(key), "0") << key;
    }
    // Unlike a bad balance, these amounts are repaired without a log line, an announcement or an
    // upload.
    EXPECT_TRUE(sink->Lines().empty());
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(sync.uploads, 0);
}

TEST_F(GlobalsFixture, FirstStartDateIsDateTextOrEmpty) {
    const DateTime start = DateTime::FromParts(2023, 12, 18, 15, 45, 12);
    globals.SetFirstStartDate(start);
    EXPECT_EQ(store.GetString(Keys::FIRST_START_DATE), "12/18/2023 15:45:12");
    EXPECT_EQ(globals.FirstStartDate(), start);
    globals.SetFirstStartDate(std::nullopt);
    // Clearing the date stores an empty text, and the getter reads that as no date without trying
    // to parse it.
    EXPECT_EQ(store.GetString(Keys::FIRST_START_DATE), "");
    EXPECT_EQ(globals.FirstStartDate(), std::nullopt);

    store.SetString(Keys::FIRST_START_DATE, "someday");
    // Damaged text gives the minimum date and not an empty optional, so callers must tell three
    // results apart: no date, a real date and the minimum date.
    EXPECT_EQ(globals.FirstStartDate(), DateTime::MinValue());
    EXPECT_TRUE(sink->Contains(engine::LogLevel::Error, "Could not parse: someday"));
}

TEST_F(GlobalsFixture, SelectedTableKeepsItsNumberAndUnknownNumbersMeanRegular) {
    globals.SetSelectedTable(rules::PaiGowPlayMode::FaceUp);
    // The number of the mode is what is saved, so changing the numbers of the enum would change
    // the meaning of saves already stored.
    EXPECT_EQ(store.GetInt(Keys::SELECTED_TABLE), 1);
    EXPECT_TRUE(globals.IsFaceUpPaiGowPoker());
    store.SetInt(Keys::SELECTED_TABLE, 5);
    // A number without a known mode is read as the regular table and is not cast to a mode that
    // does not exist.
    EXPECT_EQ(globals.SelectedTable(), rules::PaiGowPlayMode::Regular);
}

}  // namespace
}  // namespace paigow::save
