/*
 * Tests the Facebook login button against a cloud service in this process, with test doubles for
 * Facebook, the merge dialogue, the coins popup and the network. A Device is one install: it
 * provides the services, loads a scene with a lobby button and an options button, and logs in by
 * device identifier. Devices built on the same PlayFabTestCloud can meet on one account. A test
 * gives TestFacebook a token and calls Press, which waits for the sign-in and its uploads, and
 * then compares balance, account and texts.
 */
#include "economy/social/FacebookLoginButton.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "economy/IGotCoinsPopup.h"
#include "engine/HeadlessDriver.h"
#include "engine/KeyValueStore.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "platform/InProcessCloudTransport.h"
#include "save/GlobalsAccessor.h"
#include "save/IKelNetwork.h"
#include "save/IPlayfabMergeUI.h"
#include "save/ISocialSignIn.h"
#include "save/KelNetwork.h"
#include "save/PlayFabClientAPI.h"
#include "save/PlayFabDataSync.h"
#include "save/PlayFabLogin.h"
#include "save/PlayFabTestCloud.h"
#include "save/PlayFabUserData.h"
#include "save/PlayerPrefKeys.h"

namespace paigow::economy {
namespace facebook_button_test {

using State = FacebookLoginButton::State;
// Both names also serve as prefixes: the tests append Text, Icon or FreeChipsNote to reach the
// parts of a button.
constexpr const char* LobbyButton = "LobbyFacebookButton";
constexpr const char* OptionsButton = "OptionsFacebookButton";
// Taken from the game's own constant, so the balance checks follow a changed reward. The amount in
// the note is written out in the last test.
constexpr double Reward = save::GlobalsAccessor::FacebookLoginRewardChips;

// The Facebook library as the player uses it: signed in with the token the
// test hands over, out again on logout.
class TestFacebook final : public save::ISocialSignIn {
public:
    void InitializeFacebook() override {}
    bool IsFacebookLoggedIn() const override { return loggedIn; }
    // The flag changes before the event, so a listener that asks IsFacebookLoggedIn gets the new
    // answer. The token stays, and FacebookAccessToken still returns it after a logout.
    void LogoutFacebook() override {
        loggedIn = false;
        OnFacebookLoggedInChanged.Raise(false);
    }
    // Answers within the call. An empty token gives Failiure and raises no event; any other token
    // logs in. Listeners of the login event run before onResult, so they have already reacted when
    // the caller hears of the success.
    void AuthenticateFacebook(std::function<void(FacebookLoginResult)> onResult) override {
        if (token.empty()) {
            onResult(FacebookLoginResult::Failiure);
            return;
        }
        loggedIn = true;
        OnFacebookLoggedInChanged.Raise(true);
        onResult(FacebookLoginResult::Success);
    }
    std::string FacebookAccessToken() const override { return token; }
    void FacebookGraphRequest(std::string_view, std::function<void(const GraphFields&)>,
                              std::function<void(const std::string&)> onError) override {
        // Failing at once, instead of staying silent, lets a waiting caller move on. The callback
        // must not be empty, as calling an empty std::function throws.
        onError("no graph here");
    }
    void GetFirstAndLastName(std::function<void(const std::string&, const std::string&)>,
                             std::function<void()> onFailure) override {
        onFailure();
    }
    std::string AppleSignInUserId() const override { return ""; }
    void ClearAppleSignInUserId() override {}
    std::string AppleIdentityToken() const override { return ""; }
    // Reports that it is done without changing any state or raising an event.
    void SignInWithApple(std::function<void()> onDone) override { onDone(); }

    // Set by a test before Press. Asking the test cloud for a token with the same name, such as
    // fb-ann, leads to the same Facebook account on another device.
    std::string token;
    bool loggedIn = false;
};

class TestGotCoins final : public IGotCoinsPopup {
public:
    // Keeps the amounts in order, so the length tells how often coins were announced and the
    // entries how many.
    void Show(double coins) override { shown.push_back(coins); }
    bool IsShown() const override { return false; }
    std::vector<double> shown;
};

// The merge dialogue, answered at once with the test's choice.
class TestMergeUI final : public save::IPlayfabMergeUI {
public:
    // The choice is raised from inside Show, so a listener has to subscribe before it calls Show
    // or it misses the answer.
    void Show(const save::GetUserDataResult&) override {
        ++shown;
        OnDialogueChoiceMade.Raise(choice);
    }
    void Hide() override {}
    bool IsShown() const override { return false; }
    // With UseCloud the second device in the first test takes over the chips of the account's
    // cloud save.
    save::MergeDialogueResult choice = save::MergeDialogueResult::UseCloud;
    int shown = 0;
};

// The internet as the test sets it.
class TestNetwork final : public save::IKelNetwork {
public:
    bool InternetReachable() const override { return reachable; }
    // Setting this notifies nobody; the state test raises OnInternetStateChanged itself.
    bool reachable = true;
};

// The last argument separates the two buttons: false for the lobby, true for options. It decides
// what a player who is logged in gets, an invitation to friends or the logout.
void BuildScreen(engine::Scene& scene) {
    engine::Node& canvas = scene.CreateRoot("Canvas");
    canvas.SetSize(1950, 900);
    FacebookLoginButton::Build(canvas, LobbyButton, -400, 0, 420, 90, false);
    FacebookLoginButton::Build(canvas, OptionsButton, 400, 0, 420, 90, true);
}

// One install of the game logged in with its device identifier, as
// start-up leaves it, on the service in this process.
class Device {
public:
    // The services go into the context before the scene loads, so the buttons made by BuildScreen
    // can find them. The login by device comes last.
    explicit Device(save::test::PlayFabTestCloud& cloud) {
        engine::Context& context = driver.GetContext();
        platform::InProcessCloudTransport::ProvideTo(context, cloud.Service());
        save::PlayFabDataSync::ProvideTo(context);
        context.Provide<save::ISocialSignIn>(std::make_unique<TestFacebook>());
        context.Provide<IGotCoinsPopup>(std::make_unique<TestGotCoins>());
        context.Provide<save::IPlayfabMergeUI>(std::make_unique<TestMergeUI>());
        context.Provide<save::IKelNetwork>(std::make_unique<TestNetwork>());
        driver.RegisterScene("Lobby", BuildScreen);
        driver.LoadScene("Lobby");
        // The login callback writes to this local by reference, so the constructor has to wait for
        // the answer before it returns.
        bool loggedIn = false;
        context.Service<save::PlayFabLogin>().LoginWithDeviceID(
            [&](const save::LoginResult& result) {
                // The login data is handed over before the flag ends the wait, so a test starts
                // with it in place.
                context.Service<save::PlayFabUserData>().SetPlayfabData(result);
                loggedIn = true;
            },
            nullptr);
        save::test::StepUntil(driver, [&] { return loggedIn; });
    }
    // The transport was given the cloud's service, so it is removed here. Tests declare the cloud
    // before the device, which keeps the cloud alive until this has run.
    ~Device() { driver.GetContext().Remove<save::CloudTransport>(); }

    engine::Context& Context() { return driver.GetContext(); }
    TestFacebook& Facebook() {
        // The cast is to a reference, here and in the three accessors below, so a service of
        // another type throws std::bad_cast instead of being misread.
        return dynamic_cast<TestFacebook&>(*Context().Find<save::ISocialSignIn>());
    }
    TestGotCoins& GotCoins() {
        return dynamic_cast<TestGotCoins&>(*Context().Find<IGotCoinsPopup>());
    }
    TestMergeUI& Merge() {
        return dynamic_cast<TestMergeUI&>(*Context().Find<save::IPlayfabMergeUI>());
    }
    TestNetwork& Network() {
        return dynamic_cast<TestNetwork&>(*Context().Find<save::IKelNetwork>());
    }
    save::GlobalsAccessor& Globals() { return Context().Service<save::GlobalsAccessor>(); }
    FacebookLoginButton& Button(const char* name) {
        // The name has to be one of the two nodes that BuildScreen creates with this behaviour.
        return *driver.Get(name).GetBehaviour<FacebookLoginButton>();
    }
    std::string PlayerId() {
        return Context().Service<save::PlayFabClientAPI>().LoggedInPlayFabId();
    }
    // Taps the button and waits for the sign-in it started to end, and for
    // the uploads after it.
    void Press(const char* name) {
        // Both conditions are needed: the button can be idle while the save is still going up, and
        // a test that read the cloud at that moment could get the old balance.
        driver.Tap(name);
        save::test::StepUntil(driver, [&] {
            return !Button(name).IsBusy() &&
                   !Context().Service<save::PlayFabDataSync>().IsUploading();
        });
    }
    int AddCoinsSounds() {
        // Counts the cues of the whole run, so one paid reward gives 1 and a second payment would
        // give 2.
        const auto cues = driver.PlayedCues();
        return static_cast<int>(std::count(cues.begin(), cues.end(), "SND_ADD_COINS"));
    }
    // The balance of the cloud save of the account logged in.
    std::string CloudMoney() {
        // This marker remains when the request fails or the save has no money entry. The caller's
        // strtod turns it into 0, so the comparison with the expected balance fails and prints the
        // marker.
        std::string money = "(none)";
        bool answered = false;
        Context().Service<save::PlayFabClientAPI>().GetUserData(
            std::nullopt,
            [&](const save::GetUserDataResult& cloudData) {
                const save::SaveDictionary save =
                    save::PlayFabDataSync::DeserializeActualSaveData(cloudData);
                if (const std::string* value = save.Find(save::PlayerPrefKeys::MONEY))
                    money = *value;
                answered = true;
            },
            [&](const save::PlayFabError&) { answered = true; });
        save::test::StepUntil(driver, [&] { return answered; });
        return money;
    }

    // The fakes live in this driver's context, so references from the accessors end with the
    // Device.
    engine::HeadlessDriver driver;
};

TEST(FacebookLoginButtonTest, TheFirstLinkPaysOnceAndAnotherDeviceFindsTheSameChips) {
    save::test::PlayFabTestCloud cloud;
    Device first(cloud);
    // Expected balances are relative to this one, so the test does not depend on how many chips a
    // new player gets.
    const double before = first.Globals().Money();
    const std::string account = first.PlayerId();
    first.Facebook().token = cloud.FacebookToken("fb-ann");
    first.Press(OptionsButton);

    // Linked to the account the device was on, and paid once the download
    // had its outcome.
    EXPECT_EQ(first.PlayerId(), account);
    EXPECT_EQ(first.Globals().Money(), before + Reward);
    EXPECT_EQ(first.GotCoins().shown, std::vector<double>{Reward});
    EXPECT_EQ(first.AddCoinsSounds(), 1);
    EXPECT_TRUE(first.Globals().FacebookLoginRewardClaimed());
    EXPECT_TRUE(first.Globals().FacebookLogged());
    // One login changes both buttons although only the options button was pressed, and each turns
    // to its own offer.
    EXPECT_EQ(first.driver.Text(std::string(OptionsButton) + "Text"), "Logout");
    EXPECT_EQ(first.driver.Text(std::string(LobbyButton) + "Text"), "Invite friends");

    // Logging out and in again pays nothing more.
    first.Press(OptionsButton);
    EXPECT_EQ(first.driver.Text(std::string(OptionsButton) + "Text"), "Login with Facebook");
    // The note stays hidden even when logged out, because the reward has been claimed. The state
    // test, where it has not, expects the note.
    EXPECT_FALSE(first.driver.IsVisible(std::string(OptionsButton) + "FreeChipsNote"));
    first.Facebook().token = cloud.FacebookToken("fb-ann");
    first.Press(OptionsButton);
    EXPECT_EQ(first.Globals().Money(), before + Reward);
    EXPECT_EQ(first.GotCoins().shown.size(), 1U);
    const double paid = first.Globals().Money();

    // Another device of the player, on an account of its own, signs in
    // with the same Facebook account: it moves there, its save meets that
    // account's in the merge dialogue once, and the cloud's chips (reward
    // included, and paid already) are what it has.
    Device second(cloud);
    // Without an account of its own, the second device would have nothing to move from and the
    // next check would prove nothing.
    ASSERT_NE(second.PlayerId(), account);
    second.Facebook().token = cloud.FacebookToken("fb-ann");
    second.Press(LobbyButton);
    EXPECT_EQ(second.PlayerId(), account);
    EXPECT_EQ(second.Merge().shown, 1);
    // The balance is paid and not paid + Reward, because the claimed flag arrives with the chips
    // of the cloud save.
    EXPECT_EQ(second.Globals().Money(), paid);
    EXPECT_TRUE(second.Globals().FacebookLoginRewardClaimed());
    EXPECT_TRUE(second.GotCoins().shown.empty());
    EXPECT_EQ(second.AddCoinsSounds(), 0);
    EXPECT_EQ(second.driver.Text(std::string(LobbyButton) + "Text"), "Invite friends");
}

TEST(FacebookLoginButtonTest, ARewardClaimedBeforeOnThisSaveIsNotPaidAgain) {
    save::test::PlayFabTestCloud cloud;
    Device device(cloud);
    // The flag is set by hand while fb-bob is new to this cloud, so the flag on the save alone has
    // to hold the reward back. The login itself still goes through.
    device.Globals().SetFacebookLoginRewardClaimed(true);
    const double before = device.Globals().Money();
    device.Facebook().token = cloud.FacebookToken("fb-bob");
    device.Press(LobbyButton);
    EXPECT_EQ(device.Globals().Money(), before);
    EXPECT_TRUE(device.GotCoins().shown.empty());
    EXPECT_TRUE(device.Globals().FacebookLogged());
}

TEST(FacebookLoginButtonTest, TheRewardOutlivesTheCloudSaveTheLinkBringsIn) {
    save::test::PlayFabTestCloud cloud;
    Device device(cloud);
    // The account's cloud save, from before, has the reward unpaid.
    const double before = device.Globals().Money();
    // Uploading before the link gives the account a cloud save with the old balance. A reward
    // added before that save is downloaded could be overwritten by it.
    bool uploaded = false;
    device.Context().Service<save::PlayFabDataSync>().UploadPlayerPrefKeys([&] { uploaded = true; },
                                                                           nullptr);
    // Asserted, because without this upload there is no older save to bring in and the test would
    // pass without meeting its case.
    ASSERT_TRUE(save::test::StepUntil(device.driver, [&] { return uploaded; }));

    device.Facebook().token = cloud.FacebookToken("fb-cid");
    device.Press(OptionsButton);
    // The download ran first: the reward is in the balance and in the
    // cloud save written after it.
    EXPECT_EQ(device.Globals().Money(), before + Reward);
    const std::string cloudMoney = device.CloudMoney();
    // The cloud keeps money as text. Comparing numbers makes 150000 and 150000.0 equal, and a
    // failure prints the text itself.
    EXPECT_EQ(std::strtod(cloudMoney.c_str(), nullptr), before + Reward) << cloudMoney;
}

TEST(FacebookLoginButtonTest, EachButtonShowsItsStateByReachabilityAndLogin) {
    save::test::PlayFabTestCloud cloud;
    Device device(cloud);
    // The first three fields are the inputs, the rest is what the button has to show for them.
    struct Case {
        bool reachable;
        bool loggedIn;
        bool options;
        State state;
        const char* text;
        bool icon;
        bool note;
        const char* image;
    };
    // Offline, both buttons look logged out whatever Facebook reports. Online, the login and the
    // kind of button decide: logged in gives Friendinvite in the lobby and Logout in the options.
    const Case cases[] = {
        {false, false, false, State::Login, "Login with Facebook", true, true, "button"},
        {false, false, true, State::Login, "Login with Facebook", true, true, "button"},
        {false, true, false, State::Login, "Login with Facebook", true, true, "button"},
        {false, true, true, State::Login, "Login with Facebook", true, true, "button"},
        {true, false, false, State::Login, "Login with Facebook", true, true, "button"},
        {true, false, true, State::Login, "Login with Facebook", true, true, "button"},
        {true, true, false, State::Friendinvite, "Invite friends", true, false, "button"},
        {true, true, true, State::Logout, "Logout", false, false, "button_close"},
    };
    // All rows run on one device, so each also checks the change from the state the row before it
    // left behind.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.reachable ? "reachable" : "offline") +
                     (c.loggedIn ? " logged in" : " logged out") +
                     (c.options ? " options" : " lobby"));
        device.Network().reachable = c.reachable;
        // Set directly, so no login event is raised. The network event below has to make the
        // button read both the connection and the login again.
        device.Facebook().loggedIn = c.loggedIn;
        device.Context().Shared<save::KelNetwork>().OnInternetStateChanged.Raise(c.reachable);
        const char* name = c.options ? OptionsButton : LobbyButton;
        const std::string base(name);
        EXPECT_EQ(device.Button(name).CurrentState(), c.state);
        EXPECT_EQ(device.driver.Text(base + "Text"), c.text);
        EXPECT_EQ(device.driver.IsVisible(base + "Icon"), c.icon);
        EXPECT_EQ(device.driver.IsVisible(base + "FreeChipsNote"), c.note);
        EXPECT_EQ(device.driver.Get(name).Image(), c.image);
        // An offline button still offers the login but cannot be pressed; this follows the
        // connection alone.
        EXPECT_EQ(device.driver.Get(name).Interactable(), c.reachable);
    }
    // The driver's Text gives what the player reads, the node's Text keeps the bold and sprite
    // tags. The last row leaves this note hidden, and its text can be read all the same.
    EXPECT_EQ(device.driver.Text(std::string(LobbyButton) + "FreeChipsNote"),
              "Get 100,000 FREE Chips!");
    EXPECT_EQ(device.driver.Get(std::string(LobbyButton) + "FreeChipsNote").Text(),
              "Get <b>100,000<sprite=0> FREE</b> Chips!");
}

}  // namespace facebook_button_test
}  // namespace paigow::economy
