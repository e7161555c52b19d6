/*
 * Plays the consent flow on a headless engine and compares the stored consent string with what
 * listeners were told and what is on screen. Each Game fills its store, subscribes to the shared
 * events, installs the handler and loads a lobby, after which a test opens dialogs through
 * IPrivacyHandler and answers them with taps or the back key. Handing the same store to a second
 * Game plays a restart on the same device.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/HeadlessDriver.h"
#include "engine/MemoryKeyValueStore.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "save/GlobalsAccessor.h"
#include "save/PlayerPrefKeys.h"
#include "shell/IPrivacyHandler.h"
#include "shell/privacy/AppTrackingPopup.h"
#include "shell/privacy/PrivacyHandler.h"
#include "shell/privacy/PrivacyPopup.h"

namespace paigow::shell {
namespace privacy_consent_test {

using State = IPrivacyHandler::UserConsentStates;

// One start of the game on a device whose country is already known, so the
// consent is applied in the first frame. The store may be one an earlier
// start left behind.
class Game {
public:
    // The order of the steps matters: the store is filled before the scene loads because the first
    // frame reads it, and both listeners are added before Install so that the first telling is not
    // missed.
    explicit Game(bool withinEU, std::optional<std::string> storedConsent = std::nullopt,
                  std::shared_ptr<engine::MemoryKeyValueStore> store = nullptr)
        : driver(engine::HeadlessDriver::Options{.store = std::move(store)}) {
        driver.GetContext().Service<save::GlobalsAccessor>().SetUserWithinEU(withinEU);
        driver.Store().SetString(save::PlayerPrefKeys::USER_COUNTRY, withinEU ? "DE" : "US");
        // Without a value nothing is written, so a consent already held by a shared store survives
        // into this start.
        if (storedConsent) driver.Store().SetString(save::PlayerPrefKeys::GDPR, *storedConsent);
        auto& shared = driver.GetContext().Shared<PrivacyHandler>();
        listeners.Add(shared.OnConsentChanged, [this](bool present) { told.push_back(present); });
        listeners.Add(shared.OnInitAdNetworks, [this] { ++adNetworkStarts; });
        handler = &PrivacyHandler::Install(driver.Scenes());
        driver.RegisterScene(
            "Lobby", [](engine::Scene& scene) { scene.CreateRoot("Canvas").SetSize(1950, 900); });
        // The consent has been told once when this returns; the cases that press no button check
        // told right after construction.
        driver.LoadScene("Lobby");
    }

    IPrivacyHandler& Privacy() { return *driver.GetContext().Find<IPrivacyHandler>(); }
    std::string StoredConsent() { return driver.Store().GetString(save::PlayerPrefKeys::GDPR); }

    engine::HeadlessDriver driver;
    PrivacyHandler* handler = nullptr;
    // Every consent Init told ads and analytics, in order.
    std::vector<bool> told;
    int adNetworkStarts = 0;

private:
    // Declared last and so destroyed first, before told and the driver. The lambdas hold this, so
    // a Game has to stay where it was built.
    engine::SubscriptionSet listeners;
};

TEST(PrivacyConsent, TheStoredChoiceFollowsWhereThePlayerIsAndWhatTheDialogWasAnsweredWith) {
    struct Case {
        const char* what;
        bool withinEU;
        std::optional<std::string> stored;
        // Also decides which buttons the dialog offers: later when false, refuse when true. A
        // case's press must name a button that is shown.
        bool fromOptions;
        // The button pressed; none when the dialog is not opened.
        std::optional<std::string> press;
        std::string expected;
        // The first entry comes from the start, and a second only from an answer that changes
        // whether consent is present. Closing an unasked dialog moves NotAsked to ConsentGivenNo,
        // but both mean no consent, so the list stays {false}; refusing after a yes gives {true,
        // false}.
        std::vector<bool> told;
    };
    const std::string later(PrivacyPopup::LaterButtonName);
    const std::string refuse(PrivacyPopup::RefuseButtonName);
    const std::string allow(PrivacyPopup::AllowButtonName);
    const Case cases[] = {
        {"outside the EU no consent is needed",
         false,
         std::nullopt,
         false,
         std::nullopt,
         "NotNeeded",
         {true}},
        {"outside the EU a refusal stored earlier makes way",
         false,
         "ConsentGivenNo",
         false,
         std::nullopt,
         "NotNeeded",
         {true}},
        {"in the EU nothing is asked until the dialog is answered",
         true,
         std::nullopt,
         false,
         std::nullopt,
         "NotAsked",
         {false}},
        {"closed without a choice counts as a no",
         true,
         std::nullopt,
         false,
         later,
         "ConsentGivenNo",
         {false}},
        {"a later close keeps a consent given before",
         true,
         "ConsentGivenYes",
         false,
         later,
         "ConsentGivenYes",
         {true}},
        {"refused in the options withdraws a consent given before",
         true,
         "ConsentGivenYes",
         true,
         refuse,
         "ConsentGivenNo",
         {true, false}},
        {"allowed", true, std::nullopt, false, allow, "ConsentGivenYes", {false, true}},
        {"allowed in the options after a no",
         true,
         "ConsentGivenNo",
         true,
         allow,
         "ConsentGivenYes",
         {false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Game game(c.withinEU, c.stored);
        if (c.press) {
            game.Privacy().ShowGDPRPopup(c.fromOptions, false);
            ASSERT_TRUE(game.driver.IsVisible(PrivacyPopup::NodeName));
            EXPECT_EQ(game.driver.IsVisible(PrivacyPopup::LaterButtonName), !c.fromOptions);
            EXPECT_EQ(game.driver.IsVisible(PrivacyPopup::RefuseButtonName), c.fromOptions);
            game.driver.Tap(*c.press);
            EXPECT_FALSE(game.driver.IsVisible(PrivacyPopup::NodeName));
            // The whole list is compared, so a press that played its sound twice would fail too.
            EXPECT_EQ(game.driver.PlayedCues(), std::vector<std::string>{"SND_BUTTON1"});
        }
        EXPECT_EQ(game.StoredConsent(), c.expected);
        EXPECT_EQ(game.told, c.told);
        // However often the consent is told, the ad networks start once.
        EXPECT_EQ(game.adNetworkStarts, 1);
        // Ties the saved state to the last telling: NotNeeded and ConsentGivenYes count as
        // present, NotAsked and ConsentGivenNo do not.
        EXPECT_EQ(IPrivacyHandler::ConsentPresent(game.Privacy().GetSavedUserConsentState()),
                  c.told.back());
    }
}

// The stored name must match exactly. A short form, a number, other letter case and a trailing
// space all fall back to NotAsked, which tells false.
TEST(PrivacyConsent, AStoredNameThatIsNoStateIsAskedAgainNotTakenForConsent) {
    for (const char* stored : {"Yes", "3", "consentgivenyes", "ConsentGivenYes "}) {
        SCOPED_TRACE(stored);
        Game game(true, stored);
        EXPECT_EQ(game.Privacy().GetSavedUserConsentState(), State::NotAsked);
        EXPECT_EQ(game.told, std::vector<bool>{false});
        EXPECT_TRUE(game.driver.LogContains("The stored privacy consent is not a known state"));
        // So the dialog's close may store the player's no.
        game.Privacy().ShowGDPRPopup(false, false);
        // The back key acts like the later button: it stores a no here, where it would have kept a
        // real ConsentGivenYes.
        game.driver.PressBack();
        EXPECT_EQ(game.StoredConsent(), "ConsentGivenNo");
    }
}

// Follows the chain from the explanation to the permission request and, in the EU only, on to the
// consent dialog. Either button leads the same way.
TEST(PrivacyConsent, TheTrackingExplanationIsShownOncePerDeviceAndLeadsEUPlayersToTheConsent) {
    for (const bool withinEU : {true, false}) {
        SCOPED_TRACE(withinEU ? "in the EU" : "outside the EU");
        auto store = std::make_shared<engine::MemoryKeyValueStore>();
        for (const char* button :
             {AppTrackingPopup::NextButtonName.data(), AppTrackingPopup::CloseButtonName.data()}) {
            SCOPED_TRACE(button);
            // Makes the store a new device for each button; otherwise the second button's run
            // would find the explanation already shown and stop at the first assertion.
            store->DeleteAll();
            {
                Game game(withinEU, std::nullopt, store);
                game.Privacy().ShowAppTrackingPopup();
                ASSERT_TRUE(game.driver.IsVisible(AppTrackingPopup::NodeName));
                EXPECT_EQ(game.driver.Text(AppTrackingPopup::TextName),
                          "By allowing tracking, if you see ads, these ads will be personalized.");
                // The permission is requested only once the player has answered the explanation.
                EXPECT_FALSE(game.driver.LogContains("RequestPermission"));

                game.driver.Tap(button);
                EXPECT_FALSE(game.driver.IsVisible(AppTrackingPopup::NodeName));
                EXPECT_TRUE(game.driver.LogContains("RequestPermission"));
                EXPECT_EQ(game.driver.PlayedCues(), std::vector<std::string>{"SND_BUTTON1"});
                // The two steps bracket the delay before the consent dialog: still hidden after
                // 0.9 seconds, decided by 1.1 seconds.
                game.driver.StepSeconds(0.9f);
                EXPECT_FALSE(game.driver.IsVisible(PrivacyPopup::NodeName));
                game.driver.StepSeconds(0.2f);
                EXPECT_EQ(game.driver.IsVisible(PrivacyPopup::NodeName), withinEU);
                // Not from the options: the player may put it off.
                if (withinEU) {
                    EXPECT_TRUE(game.driver.IsVisible(PrivacyPopup::LaterButtonName));
                }

                // Closes the consent dialog in the EU, so the explanation's absence below is not
                // owed to another dialog being open.
                game.driver.PressBack();
                game.Privacy().ShowAppTrackingPopup();
                EXPECT_FALSE(game.driver.IsVisible(AppTrackingPopup::NodeName));
            }
            // Nor at the next start on this device.
            Game again(withinEU, std::nullopt, store);
            again.Privacy().ShowAppTrackingPopup();
            EXPECT_FALSE(again.driver.IsVisible(AppTrackingPopup::NodeName));
        }
    }
}

// The explanation opens first and the consent dialog second, so the back key takes them in
// reverse. Closing the consent dialog stores a no but does not count as an answer to the
// explanation: the permission request follows only the second press.
TEST(PrivacyConsent, TheBackKeyClosesOnlyTheNewestDialog) {
    Game game(true);
    game.Privacy().ShowAppTrackingPopup();
    game.Privacy().ShowGDPRPopup(false, false);
    ASSERT_TRUE(game.driver.IsVisible(AppTrackingPopup::NodeName));
    ASSERT_TRUE(game.driver.IsVisible(PrivacyPopup::NodeName));

    game.driver.PressBack();
    EXPECT_FALSE(game.driver.IsVisible(PrivacyPopup::NodeName));
    EXPECT_TRUE(game.driver.IsVisible(AppTrackingPopup::NodeName));
    EXPECT_EQ(game.StoredConsent(), "ConsentGivenNo");
    EXPECT_FALSE(game.driver.LogContains("RequestPermission"));

    game.driver.PressBack();
    EXPECT_FALSE(game.driver.IsVisible(AppTrackingPopup::NodeName));
    EXPECT_TRUE(game.driver.LogContains("RequestPermission"));
    // One sound for each dialog closed, the same one a tapped button plays.
    EXPECT_EQ(game.driver.PlayedCues(), (std::vector<std::string>{"SND_BUTTON1", "SND_BUTTON1"}));
}

// The handler was installed before the lobby loaded, yet the dialog must still open and store its
// answer after another scene has been loaded.
TEST(PrivacyConsent, TheDialogsStayAcrossScenes) {
    Game game(true);
    game.driver.RegisterScene("Table", [](engine::Scene& scene) { scene.CreateRoot("Canvas"); });
    game.driver.LoadScene("Table");
    // With true as the second argument the test waits 1.05 seconds before it looks for the dialog;
    // the calls passing false expect it at once.
    game.Privacy().ShowGDPRPopup(false, true);
    game.driver.StepSeconds(1.05f);
    ASSERT_TRUE(game.driver.IsVisible(PrivacyPopup::NodeName));
    game.driver.Tap(PrivacyPopup::AllowButtonName);
    EXPECT_EQ(game.StoredConsent(), "ConsentGivenYes");
}

}  // namespace privacy_consent_test
}  // namespace paigow::shell
