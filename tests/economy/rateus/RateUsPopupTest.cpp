/*
 * Plays the rate-us dialog as a player would, by tapping nodes in a headless driver, and judges it
 * by what is visible, the balance, the sounds played, the links opened and the analytics events
 * sent. RateUsScreen assembles the app with recording services and a scene holding the dialog. Its
 * Open passes the dialog a reward callback that credits the bonus and shows the chip confirmation.
 * Closing that confirmation raises OnGotCoinsClosed, on which the dialog moves to its second page,
 * for feedback or for a rating. Screens that share a key-value store act as one device across
 * restarts.
 */
#include "economy/rateus/RateUsPopup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "economy/AnalyticsSink.h"
#include "economy/FirebaseEventCreator.h"
#include "economy/FirebaseInitializer.h"
#include "economy/IGotCoinsPopup.h"
#include "economy/rateus/RateUsStarHolder.h"
#include "engine/DeviceInfo.h"
#include "engine/HeadlessDriver.h"
#include "engine/Input.h"
#include "engine/Node.h"
#include "engine/RecordingUrlOpener.h"
#include "engine/Rect.h"
#include "engine/Scene.h"
#include "engine/UrlOpener.h"
#include "platform/RecordingAnalyticsSink.h"
#include "save/GlobalsAccessor.h"
#include "save/PlayFabUserData.h"
#include "shell/PopupFrame.h"
#include "shell/StandardPopup.h"
#include "shell/options/StudioLinks.h"

namespace paigow::economy {
namespace rate_us_popup_test {

using Popup = RateUsPopup;

constexpr std::string_view GotCoinsName = "GotCoinsPopup";
constexpr std::string_view GotCoinsCollectName = "GotCoinsCollectButton";
// Above zero, so the balance checks show the bonus being added to what was there and not replacing
// it.
constexpr double StartBalance = 5000;

// The chip confirmation the reward opens, as the economy's own will be: it
// shows the amount just credited and raises OnGotCoinsClosed when the
// player collects.
class GotCoinsStandIn final : public shell::StandardPopup, public IGotCoinsPopup {
public:
    // Builds the dialog under the canvas and registers it in the context as the IGotCoinsPopup,
    // which is where the rate-us dialog can find it. The context gets a reference only; the node
    // keeps the behaviour.
    static GotCoinsStandIn& Build(engine::Node& popupCanvas) {
        const shell::PopupFrame frame =
            shell::PopupFrame::Build(popupCanvas, GotCoinsName, 800, 400);
        auto& popup = frame.dialog.AddBehaviour<GotCoinsStandIn>();
        popup.contentHolder = &frame.content;
        popup.fader = &frame.fader;
        shell::PopupFrame::AddButton(frame.content, GotCoinsCollectName, 0, -120, 260, 84,
                                     "COLLECT")
            .OnClick()
            .Subscribe([&popup] { popup.OnCloseButtonPressed(); });
        popupCanvas.GetContext().ProvideReference<IGotCoinsPopup>(popup);
        return popup;
    }

    void Show() { InternalShow(); }
    void Show(double) override { Show(); }
    // Both bases declare IsShown, so the call is qualified; unqualified it would call this
    // override again without end.
    bool IsShown() const override { return StandardPopup::IsShown(); }
    // The event goes out after the base class has hidden the dialog, so a listener that brings up
    // the next page does not run ahead of the hiding.
    void Hide() override {
        StandardPopup::Hide();
        OnGotCoinsClosed.Raise();
    }
};

// "%XX" back to its byte.
std::string Unescape(std::string_view text) {
    std::string plain;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // An escape needs two characters after the "%": "%41" becomes "A", while a "%4" at the
        // very end is copied as it stands. A "+" is copied too, so a space written as "+" would
        // not come back as a space.
        if (text[i] == '%' && i + 2 < text.size()) {
            plain += static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
            // Skips the two digits; the loop's own step skips the "%".
            i += 2;
        } else {
            plain += text[i];
        }
    }
    return plain;
}

struct ScreenOptions {
    bool withGotCoins = true;
    // Shared with an earlier screen: the same device after a restart.
    std::shared_ptr<engine::MemoryKeyValueStore> store = nullptr;
};

// A screen holding the rate-us dialog and, unless told otherwise, the chip
// confirmation over it; the reward is the free bonus as the shop pays it:
// credit the chips, then confirm them.
class RateUsScreen {
public:
    // The order matters: the recording sink is provided before the Firebase service starts and is
    // then told its dependencies are available, and both recorders are in the context before the
    // scene builds the dialog.
    explicit RateUsScreen(ScreenOptions chosen = {})
        : driver(engine::HeadlessDriver::Options{.store = chosen.store}) {
        auto recording = std::make_unique<platform::RecordingAnalyticsSink>();
        // Ownership moves into the context on the next line, so the plain pointer is taken first.
        // The URL opener below is handled the same way.
        analytics = recording.get();
        Context().Provide<AnalyticsSink>(std::move(recording));
        FirebaseInitializer::StartService(Context());
        analytics->Answer(AnalyticsSink::DependencyStatus::Available);
        auto links = std::make_unique<engine::RecordingUrlOpener>();
        opener = links.get();
        Context().Provide<engine::UrlOpener>(std::move(links));
        // The builder runs when the scene is loaded and fills in popup and gotCoins. It copies the
        // options, since the constructor's parameter is gone once the constructor returns.
        driver.RegisterScene("Screen", [this, chosen](engine::Scene& scene) {
            engine::Node& canvas = scene.CreateRoot("PopupCanvas");
            canvas.SetSize(shell::PopupFrame::CanvasWidth, shell::PopupFrame::CanvasHeight);
            popup = &Popup::Build(canvas);
            if (chosen.withGotCoins) gotCoins = &GotCoinsStandIn::Build(canvas);
        });
        driver.LoadScene("Screen");
        // Set after loading, so a screen on a reused store also begins at StartBalance whatever
        // the earlier one left there.
        Globals().SetMoney(StartBalance);
    }

    engine::Context& Context() { return driver.GetContext(); }
    save::GlobalsAccessor& Globals() { return Context().Service<save::GlobalsAccessor>(); }
    const std::vector<std::string>& Links() const { return opener->Opened(); }
    // Counts from this screen's own sink, so a restarted screen begins at zero even when its store
    // is shared.
    long EventCount(std::string_view name) const {
        const auto names = analytics->EventNames();
        return std::count(names.begin(), names.end(), std::string(name));
    }
    // A running total of every button click so far; tests compare it with a value taken earlier.
    long Clicks() const {
        const auto cues = driver.PlayedCues();
        return std::count(cues.begin(), cues.end(), "SND_BUTTON1");
    }

    // Can be called again on the same screen. rewardsPaid keeps counting across openings, so two
    // paid ratings give 2.
    void Open() {
        popup->Show([this] {
            ++rewardsPaid;
            const double bonus = Popup::DefaultTwoHourBonus;
            Globals().AddMoneyWithEvent(bonus, save::ChipsEarnedType::HourlyFreeBonus);
            if (gotCoins != nullptr) gotCoins->Show();
        });
        driver.StepSeconds(0.5f);
    }
    // Stars, submit, and the confirmation collected: the second page.
    void RateWith(int stars) {
        driver.Tap(RateUsStarHolder::StarName(stars));
        driver.Tap(Popup::SubmitButtonName);
        if (gotCoins != nullptr) driver.Tap(GotCoinsCollectName);
        driver.StepSeconds(0.5f);
    }
    // Returns the star numbers and not just how many are lit, so a gap in the row would show: {1,
    // 3} differs from {1, 2}.
    std::vector<int> LitStars() const {
        std::vector<int> lit;
        for (int star = 1; star <= RateUsStarHolder::StarCount; ++star) {
            if (driver.Get(RateUsStarHolder::StarName(star)).Image() == RateUsStarHolder::LitImage)
                lit.push_back(star);
        }
        return lit;
    }
    bool SubmitEnabled() const { return driver.Get(Popup::SubmitButtonName).Interactable(); }

    engine::HeadlessDriver driver;
    // These point at objects held by the driver's context and scene, and are valid as long as the
    // driver. gotCoins stays null on a screen built without the confirmation.
    platform::RecordingAnalyticsSink* analytics = nullptr;
    engine::RecordingUrlOpener* opener = nullptr;
    Popup* popup = nullptr;
    GotCoinsStandIn* gotCoins = nullptr;
    int rewardsPaid = 0;
};

}  // namespace rate_us_popup_test

namespace {

using rate_us_popup_test::GotCoinsCollectName;
using rate_us_popup_test::GotCoinsName;
using rate_us_popup_test::RateUsScreen;
using rate_us_popup_test::StartBalance;
using Stars = std::vector<int>;

TEST(RateUsPopupTest, OpensOnTheStarsWithNothingLitAndTheFreeBonusToWin) {
    RateUsScreen screen;
    screen.Open();
    auto& driver = screen.driver;
    EXPECT_TRUE(driver.IsVisible(RateUsPopup::StarSelectionName));
    EXPECT_FALSE(driver.IsVisible(RateUsPopup::FeedbackContentName));
    EXPECT_FALSE(driver.IsVisible(RateUsPopup::RateContentName));
    EXPECT_EQ(screen.LitStars(), Stars{});
    EXPECT_FALSE(screen.SubmitEnabled());
    EXPECT_EQ(driver.Text(RateUsPopup::RewardTextName), "100,000");

    // Every opening starts afresh, and reads the amount anew from wherever
    // the title data is kept.
    driver.Tap(RateUsStarHolder::StarName(4));
    driver.Tap(RateUsPopup::CloseButtonName);
    // The bonus is a function that the dialog calls when it opens, so replacing it between two
    // openings is enough to change the amount shown, with no rebuild.
    screen.Context().Shared<RateUsPopup>().TwoHourBonus = [] { return 2500000; };
    screen.Open();
    EXPECT_EQ(screen.LitStars(), Stars{});
    EXPECT_FALSE(screen.SubmitEnabled());
    EXPECT_EQ(driver.Text(RateUsPopup::RewardTextName), "2,500,000");
}

TEST(RateUsPopupTest, StarsLightUpToTheChosenOneAndClickOnlyWhenTheCountChanges) {
    RateUsScreen screen;
    screen.Open();
    auto& driver = screen.driver;
    // Opening may have made sounds of its own, so the clicks are measured from here.
    const long before = screen.Clicks();

    driver.Tap(RateUsStarHolder::StarName(3));
    EXPECT_EQ(screen.LitStars(), (Stars{1, 2, 3}));
    EXPECT_TRUE(screen.SubmitEnabled());
    EXPECT_EQ(screen.Clicks(), before + 1);

    driver.Tap(RateUsStarHolder::StarName(3));
    // Star 3 was already chosen, so the count stays and no second click is played.
    EXPECT_EQ(screen.Clicks(), before + 1);

    // A mouse pointing along the row chooses as it goes.
    driver.PointAt(RateUsStarHolder::StarName(5));
    EXPECT_EQ(screen.LitStars(), (Stars{1, 2, 3, 4, 5}));
    driver.PointAt(RateUsStarHolder::StarName(2));
    EXPECT_EQ(screen.LitStars(), (Stars{1, 2}));
    // One click each for choosing 3, then 5, then 2; the repeated tap on 3 added none.
    EXPECT_EQ(screen.Clicks(), before + 3);
    // Pressing the star pointed at changes nothing and stays quiet.
    driver.Tap(RateUsStarHolder::StarName(2));
    EXPECT_EQ(screen.Clicks(), before + 3);
}

TEST(RateUsPopupTest, TheSecondPageFollowsTheConfirmationAndLeadsToMailOrRating) {
    struct Case {
        int stars;
        std::string_view page;
        std::string_view otherPage;
        std::string_view button;
        std::string_view linkStart;
    };
    // The "?" is part of the expected start, so the address has to end exactly there.
    const std::string mail = "mailto:" + std::string(shell::StudioLinks::SupportAddress) + "?";
    const std::string rating(shell::StudioLinks::RatingPage);
    // 1 and 4 are the two ends of the range that leads to feedback; 5 alone leads to the rating
    // page.
    const Case cases[] = {
        {1, RateUsPopup::FeedbackContentName, RateUsPopup::RateContentName,
         RateUsPopup::SendFeedbackButtonName, mail},
        {4, RateUsPopup::FeedbackContentName, RateUsPopup::RateContentName,
         RateUsPopup::SendFeedbackButtonName, mail},
        {5, RateUsPopup::RateContentName, RateUsPopup::FeedbackContentName,
         RateUsPopup::RateButtonName, rating},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stars);
        // A new screen for each case, so payments, links and balance start afresh.
        RateUsScreen screen;
        screen.Open();
        auto& driver = screen.driver;
        driver.Tap(RateUsStarHolder::StarName(c.stars));
        driver.Tap(RateUsPopup::SubmitButtonName);

        // Paid at once; the confirmation has the screen to itself.
        EXPECT_EQ(screen.rewardsPaid, 1);
        EXPECT_DOUBLE_EQ(screen.Globals().Money(), StartBalance + RateUsPopup::DefaultTwoHourBonus);
        EXPECT_TRUE(driver.IsVisible(GotCoinsName));
        EXPECT_FALSE(driver.IsVisible(RateUsPopup::NodeName));

        driver.Tap(GotCoinsCollectName);
        driver.StepSeconds(0.5f);
        EXPECT_TRUE(driver.IsVisible(c.page));
        EXPECT_FALSE(driver.IsVisible(c.otherPage));
        EXPECT_FALSE(driver.IsVisible(RateUsPopup::StarSelectionName));
        // Reaching the second page opens nothing by itself; the link waits for the player's
        // button.
        EXPECT_TRUE(screen.Links().empty());

        driver.Tap(c.button);
        EXPECT_FALSE(driver.IsVisible(RateUsPopup::NodeName));
        ASSERT_EQ(screen.Links().size(), 1u);
        EXPECT_TRUE(screen.Links()[0].starts_with(c.linkStart)) << screen.Links()[0];
        // Leaving through the second page's button does not pay a second time.
        EXPECT_EQ(screen.rewardsPaid, 1);
    }
}

// With no confirmation there is no close event to wait for, so the page has to change during the
// submit itself. That is why no time is stepped between the tap and the checks.
TEST(RateUsPopupTest, WithoutAConfirmationDialogTheNextPageFollowsThePaymentAtOnce) {
    RateUsScreen screen({.withGotCoins = false});
    screen.Open();
    screen.driver.Tap(RateUsStarHolder::StarName(5));
    screen.driver.Tap(RateUsPopup::SubmitButtonName);
    EXPECT_EQ(screen.rewardsPaid, 1);
    EXPECT_TRUE(screen.driver.IsVisible(RateUsPopup::RateContentName));
    EXPECT_FALSE(screen.driver.IsVisible(RateUsPopup::StarSelectionName));
}

TEST(RateUsPopupTest, TwoQuickSubmitsPayTheBonusOnce) {
    // The two ways guard different moments: with the confirmation the dialog is hidden after the
    // first submit, without it the dialog stays up and has already changed page.
    for (const bool withGotCoins : {true, false}) {
        SCOPED_TRACE(withGotCoins);
        RateUsScreen screen({.withGotCoins = withGotCoins});
        screen.Open();
        auto& driver = screen.driver;
        driver.Tap(RateUsStarHolder::StarName(4));
        // A double click: both presses arrive in one frame.
        const engine::Vector2 submit =
            driver.Get(RateUsPopup::SubmitButtonName).WorldRect().Center();
        // The presses are queued by hand, two down-and-up pairs at the button's centre, so that
        // the single Step below handles both.
        auto& input = driver.GetApp().GetInput();
        for (int press = 0; press < 2; ++press) {
            input.QueuePointerDown(submit);
            input.QueuePointerUp(submit);
        }
        driver.Step();
        // And one more that reaches the dialog however it comes.
        screen.popup->SubmitPressed();

        EXPECT_EQ(screen.rewardsPaid, 1);
        EXPECT_DOUBLE_EQ(screen.Globals().Money(), StartBalance + RateUsPopup::DefaultTwoHourBonus);
        // The button stays disabled after the payment, but the direct call above does not go
        // through the button, so the dialog itself must also refuse a repeat.
        EXPECT_FALSE(screen.SubmitEnabled());
    }
}

TEST(RateUsPopupTest, ClosingBeforeTheSubmitPaysNothingAndRecordsNoRating) {
    for (const bool byBackKey : {false, true}) {
        SCOPED_TRACE(byBackKey);
        RateUsScreen screen;
        // Set beforehand so that the check below can tell a flag left alone from one that was
        // never set.
        screen.Globals().ForceShowReviewButton = true;
        screen.Open();
        auto& driver = screen.driver;
        // A star is chosen first, which enables the submit; only the closing stands between the
        // player and the bonus.
        driver.Tap(RateUsStarHolder::StarName(5));
        if (byBackKey) {
            driver.PressBack();
        } else {
            driver.Tap(RateUsPopup::CloseButtonName);
        }
        driver.StepSeconds(0.5f);

        EXPECT_FALSE(driver.IsVisible(RateUsPopup::NodeName));
        EXPECT_EQ(screen.rewardsPaid, 0);
        EXPECT_DOUBLE_EQ(screen.Globals().Money(), StartBalance);
        // Neither the recorded prompt nor the forced button may change without a submit, so the
        // player can still be asked later.
        EXPECT_FALSE(screen.Globals().ReviewPromptShowed());
        EXPECT_TRUE(screen.Globals().ForceShowReviewButton);
        EXPECT_EQ(screen.EventCount(FirebaseEventCreator::ReviewPromptCalledEvent), 0);
        // The submit stays out of reach: the dialog is gone.
        screen.popup->SubmitPressed();
        EXPECT_EQ(screen.rewardsPaid, 0);
    }
}

TEST(RateUsPopupTest, TheFirstRatingEverIsReportedOnceAndRecorded) {
    auto store = std::make_shared<engine::MemoryKeyValueStore>();
    {
        // The inner block destroys this screen before the restarted one is built on the same
        // store, so only what was saved carries over.
        RateUsScreen screen({.store = store});
        screen.Globals().ForceShowReviewButton = true;
        screen.Open();
        screen.RateWith(3);
        EXPECT_EQ(screen.EventCount(FirebaseEventCreator::ReviewPromptCalledEvent), 1);
        EXPECT_TRUE(screen.Globals().ReviewPromptShowed());
        EXPECT_FALSE(screen.Globals().ForceShowReviewButton);

        // Closes the second page, then rates again in the same session: the bonus is paid a second
        // time, but the event count stays at 1.
        screen.driver.Tap(RateUsPopup::CloseButtonName);
        screen.Open();
        screen.RateWith(5);
        EXPECT_EQ(screen.rewardsPaid, 2);
        EXPECT_EQ(screen.EventCount(FirebaseEventCreator::ReviewPromptCalledEvent), 1);
    }
    // The app started again on the same device.
    RateUsScreen restarted({.store = store});
    restarted.Open();
    restarted.RateWith(2);
    // Both counters belong to the new screen. The rating is paid, while the saved record keeps the
    // event from being sent again.
    EXPECT_EQ(restarted.rewardsPaid, 1);
    EXPECT_EQ(restarted.EventCount(FirebaseEventCreator::ReviewPromptCalledEvent), 0);
}

TEST(RateUsPopupTest, TheFeedbackMailCarriesTheDeviceDetailsEscapedInOneLink) {
    RateUsScreen screen;
    auto& device = screen.Context().Service<engine::DeviceInfo>();
    // Holds the characters that could upset a mail link: spaces, "&", quotes and "+". Each has to
    // arrive in the body unchanged.
    device.model = "Tom & \"Jerry\" 9+";
    device.operatingSystem = "Linux 6.1";
    device.appVersion = "2.3.4";
    screen.Context().Service<save::PlayFabUserData>().SetCurrentPlayfabID("5A1B2C3D4E");
    screen.Open();
    // Four stars, because only a rating below five leads to the page with the feedback button.
    screen.RateWith(4);
    screen.driver.Tap(RateUsPopup::SendFeedbackButtonName);

    ASSERT_EQ(screen.Links().size(), 1u);
    const std::string& link = screen.Links()[0];
    EXPECT_TRUE(engine::UrlOpener::IsSafeToOpen(link)) << link;
    // The device's own "&" cannot start a field of its own: only the body's.
    EXPECT_EQ(std::count(link.begin(), link.end(), '&'), 1) << link;
    const std::string prefix = "mailto:" + std::string(shell::StudioLinks::SupportAddress) +
                               "?subject=Pai%20Gow%20Poker%20Feedback&body=";
    ASSERT_TRUE(link.starts_with(prefix)) << link;
    // Everything after "body=" is decoded and compared whole, so a lost line break, a missing
    // field or a changed order would fail. The player ID comes last, after model, system and app
    // version.
    EXPECT_EQ(rate_us_popup_test::Unescape(std::string_view(link).substr(prefix.size())),
              "\n\n----------------------\nDevice Info:\n"
              "Tom & \"Jerry\" 9+ | Linux 6.1 | 2.3.4 | 5A1B2C3D4E\n----------------------");
}

}  // namespace
}  // namespace paigow::economy
