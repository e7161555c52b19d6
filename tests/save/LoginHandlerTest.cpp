/*
 * Runs the whole login path of a device against a service that lives in the test: start-up,
 * retries, fallback, sessions and deleted accounts. A device starts, its LoginHandler logs in and
 * the player's save is synchronised, and the test waits by stepping frames until a condition
 * holds. Results are read from the log, from the count of requests per path and from the errors
 * the handler reported. Several devices can share one service, which is how separate installs and
 * a restarted one are told apart.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine/CredentialStore.h"
#include "engine/DateTime.h"
#include "engine/KeyValueStore.h"
#include "save/GlobalsAccessor.h"
#include "save/InterruptedRound.h"
#include "save/LoginHandler.h"
#include "save/LoginTestDevice.h"
#include "save/PlayFabClientAPI.h"
#include "save/PlayFabDataSync.h"
#include "save/PlayFabLogin.h"
#include "save/PlayFabUserData.h"

namespace paigow::save::test {
namespace {

constexpr const char* DeviceLogin = "/Client/LoginWithAndroidDeviceID";
// Cut off after the bracket so that it matches whatever the retry count is; the tests append the
// count where it matters.
constexpr const char* LoginWarning = "Error during Login. Retrying in 1 Seconds. (";

struct LoginFixture : ::testing::Test {
    // Shared by the devices of a test and declared here so that it outlives them.
    LoginTestService service;

    // Start-up on a device of the service, waited for until the save is in.
    std::unique_ptr<LoginTestDevice> StartedDevice() {
        auto device = std::make_unique<LoginTestDevice>(service);
        device->Start();
        // EXPECT and not ASSERT, because a fatal check cannot return from a function that gives
        // back a value.
        EXPECT_TRUE(device->Await([&] { return device->loginCompletes > 0; }));
        return device;
    }
};

TEST_F(LoginFixture, OfflineStartGoesOnAfterTheRetriesAndLogsInWhenTheServiceReturns) {
    LoginTestDevice device(service);
    // Switched off before the start, otherwise the first login would already go out.
    device.transport->on = false;
    device.Start();
    EXPECT_TRUE(device.driver.LogContains("User can NOT login, no internet connection..."));
    // One failed try a second; start-up is let go on the third.
    for (int tries = 1; tries <= 2; ++tries) {
        // The first try is made during the start itself, so one warning is there before any second
        // has passed.
        EXPECT_EQ(device.LogCount(LoginWarning), tries);
        // The warning counts from zero: 0/3 at the first try, 1/3 at the second and 2/3 at the
        // third, which ends the waiting.
        EXPECT_TRUE(device.driver.LogContains(std::string(LoginWarning) +
                                              std::to_string(tries - 1) + "/3) \nErrorreport: "));
        EXPECT_EQ(device.loginCompletes, 0);
        EXPECT_FALSE(device.driver.LogContains(LoginHandler::RetriesExpiredLog));
        device.driver.StepSeconds(1.0f);
    }
    EXPECT_EQ(device.LogCount(LoginWarning), 3);
    EXPECT_TRUE(device.driver.LogContains(std::string(LoginWarning) + "2/3) \nErrorreport: "));
    EXPECT_EQ(device.LogCount(std::string(LoginHandler::RetriesExpiredLog)), 1);
    // Start-up goes on without a session, so the player can play offline.
    EXPECT_EQ(device.loginCompletes, 1);
    // True although no login was sent: the handler's flag says that start-up may go on. Whether
    // there is a session is asked of the device further down.
    EXPECT_TRUE(device.Handler().IsLoggedIn);
    EXPECT_EQ(device.transport->Sent(DeviceLogin), 0) << "nothing is sent while offline";
    for (PlayFabErrorCode code : device.errors) EXPECT_EQ(code, PlayFabErrorCode::ConnectionError);

    device.transport->on = true;
    // This line is written by the data sync, so seeing it shows that the late login led on to the
    // save and did not stop at the session.
    ASSERT_TRUE(device.Await(
        [&] { return device.driver.LogContains("No data was found on the playfab server."); }));
    EXPECT_TRUE(device.LoggedIn());
    // The login after the return is sent once, however many tries failed before it.
    EXPECT_EQ(device.transport->Sent(DeviceLogin), 1);
}

TEST_F(LoginFixture, FailedFacebookLoginFallsBackToTheDeviceAtOnce) {
    LoginTestDevice device(service);
    device.Context().Provide<ISocialSignIn>(std::make_unique<TestSocialSignIn>());
    // Marks the player as a Facebook user before the start, which makes the handler try that way
    // first.
    device.Context().Service<GlobalsAccessor>().SetFacebookLogged(true);
    device.Start();
    EXPECT_TRUE(
        device.driver.LogContains("User can login with Facebook, logging in with facebook..."));
    EXPECT_TRUE(
        device.driver.LogContains("User can NOT login with Facebook, logging in with DeviceID..."));
    ASSERT_EQ(device.errors, std::vector<PlayFabErrorCode>{PlayFabErrorCode::FacebookAPIError});
    // The fallback is not a retry: it neither uses up one of the tries nor waits a second.
    EXPECT_EQ(device.Handler().CurrentRetries(), 0);
    ASSERT_TRUE(device.Await([&] { return device.loginCompletes > 0; }));
    EXPECT_TRUE(device.LoggedIn());
    EXPECT_EQ(device.transport->Sent(DeviceLogin), 1);
}

TEST_F(LoginFixture, NewAccountIsNamedAfterItsPlayerId) {
    auto device = StartedDevice();
    const std::string id = device->PlayFabId();
    ASSERT_FALSE(id.empty());
    auto& userData = device->Context().Service<PlayFabUserData>();
    EXPECT_EQ(userData.CurrentPlayfabID(), id);
    // The name is set by a request after the login, so it may still be empty when start-up
    // completes.
    ASSERT_TRUE(device->Await([&] { return !userData.DisplayName().empty(); }));
    EXPECT_TRUE(device->driver.LogContains("Set new display name to <b>Player #" + id + "</b>"));
    // The device keeps the name cut to DisplayNameLength, while the service, asked below, holds it
    // in full.
    EXPECT_EQ(userData.DisplayName(),
              ("Player #" + id).substr(0, PlayFabUserData::DisplayNameLength));

    std::string onService;
    // Asks the service directly, because the local copy would not prove that the name was sent.
    device->Context().Service<PlayFabClientAPI>().GetAccountInfo(
        [&](const UserAccountInfo& info) { onService = info.DisplayName; }, {});
    ASSERT_TRUE(device->Await([&] { return !onService.empty(); }));
    EXPECT_EQ(onService, "Player #" + id);
}

TEST_F(LoginFixture, EachInstallMakesItsOwnDeviceIdOnceAndKeepsIt) {
    auto first = StartedDevice();
    auto second = StartedDevice();
    const std::optional<std::string> id =
        first->driver.Credentials().Get(PlayFabLogin::DeviceIdKey);
    // Fatal, since the lines below read through the optional.
    ASSERT_TRUE(id.has_value());
    EXPECT_EQ(id->size(), PlayFabLogin::DeviceIdLength);
    EXPECT_EQ(id->find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(first->Context().Service<PlayFabLogin>().GetDeviceID(), *id);
    // Both drivers are seeded alike: the identifier must not come from there.
    EXPECT_NE(second->driver.Credentials().Get(PlayFabLogin::DeviceIdKey), id);
    EXPECT_NE(first->PlayFabId(), second->PlayFabId()) << "two installs, two accounts";
    // The identifier alone is enough to log in to the account, so no log line may show it.
    for (const auto& line : first->driver.LogLines())
        EXPECT_EQ(line.text.find(*id), std::string::npos) << line.text;

    // The same install started again logs in to the same account.
    LoginTestDevice again(service);
    // Stored before the start, so the login finds an identifier and does not make a new one. This
    // stands in for the same install being opened again.
    again.driver.Credentials().Set(PlayFabLogin::DeviceIdKey, *id);
    again.Start();
    ASSERT_TRUE(again.Await([&] { return again.loginCompletes > 0; }));
    EXPECT_EQ(again.PlayFabId(), first->PlayFabId());
    // Starting must leave the stored value as it was, or the next start would lose the account.
    EXPECT_EQ(again.driver.Credentials().Get(PlayFabLogin::DeviceIdKey), id);
}

TEST_F(LoginFixture, ReturningAfterTwelveHoursBeginsASessionWithAFullLogin) {
    struct Case {
        double hoursAway;
        bool newSession;
    };
    // One case on either side of the limit: 11 hours is a plain return, and exactly 12 already
    // begins a new session.
    for (const Case& c : {Case{11, false}, Case{12, true}}) {
        SCOPED_TRACE(c.hoursAway);
        auto device = StartedDevice();
        device->driver.LoadScene("Lobby");
        auto& globals = device->Context().Service<GlobalsAccessor>();
        // The start has logged in, downloaded and counted a session already, so the checks compare
        // with these figures and not with zero.
        const int sessions = globals.PlayedSessions();
        const int logins = device->transport->Sent(DeviceLogin);
        const int downloads = device->transport->Sent("/Client/GetUserData");
        const int accountReads = device->transport->Sent("/Client/GetAccountInfo");

        device->driver.GetApp().QueueFocus(false);
        device->driver.Step();
        // The time passes between the loss and the regain of focus, which is the span the handler
        // measures.
        device->driver.DeviceClock().Advance(engine::TimeSpan::FromHours(c.hoursAway));
        device->driver.GetApp().QueueFocus(true);
        // Both kinds of return download the save again, so this wait fits either case.
        ASSERT_TRUE(device->Await(
            [&] { return device->transport->Sent("/Client/GetUserData") > downloads; }));
        // The first completion came from the start, so the return has to add a second one, with or
        // without a new login.
        ASSERT_TRUE(device->Await([&] { return device->loginCompletes > 1; }));

        EXPECT_EQ(globals.PlayedSessions(), sessions + (c.newSession ? 1 : 0));
        // A plain return keeps the session it has and sends no login.
        EXPECT_EQ(device->transport->Sent(DeviceLogin), logins + (c.newSession ? 1 : 0));
        EXPECT_EQ(device->transport->Sent("/Client/GetAccountInfo") > accountReads, !c.newSession)
            << "the display name is refreshed on a plain return";
        // For 12 hours this is 43200 seconds; the second of tolerance covers the frames stepped
        // around it.
        EXPECT_NEAR(device->Handler().FocusLostSinceSeconds(), c.hoursAway * 3600, 1);
    }
}

TEST_F(LoginFixture, ExpiredSessionLogsInAgain) {
    auto device = StartedDevice();
    const std::string id = device->PlayFabId();
    ASSERT_EQ(device->transport->Sent(DeviceLogin), 1);

    // Moves the service's time and not the device's, so the session expires without the device
    // noticing.
    service.AdvanceTime(std::chrono::hours(25));
    // An ordinary request that meets the expired session. Its failure is what brings on the second
    // login.
    device->Context().Service<PlayFabDataSync>().UploadPlayerPrefKeys();
    ASSERT_TRUE(device->Await([&] { return device->transport->Sent(DeviceLogin) == 2; }));
    // The wait above ends when the login has been sent, so this one waits for its answer.
    ASSERT_TRUE(device->Await([&] { return device->LoggedIn() && device->Handler().IsLoggedIn; }));
    // The new session must belong to the same account, or the player would lose the save.
    EXPECT_EQ(device->PlayFabId(), id);
    EXPECT_EQ(device->Context().Service<PlayFabUserData>().CurrentPlayfabID(), id);
}

TEST_F(LoginFixture, DeletedAccountFailsWithAccountDeletedAndNeverLogsInAgain) {
    auto device = StartedDevice();
    const int logins = device->transport->Sent(DeviceLogin);
    // Drops what start-up may have reported, so the count below is that of the next login.
    device->errors.clear();
    // The deletion has just been confirmed; the network watcher has not
    // looked since.
    device->Context().Service<PlayFabUserData>().SetAccountDeleted(true);
    device->Handler().Login();
    // Reported within the call itself, with no frame stepped in between.
    ASSERT_EQ(device->errors.size(), 1u);
    EXPECT_EQ(device->errors.front(), PlayFabErrorCode::AccountDeleted);
    EXPECT_TRUE(device->driver.LogContains("AccountDeleted"));
    // Retries come a second apart, so three would fit in here if the handler treated this error
    // like a lost connection.
    device->driver.StepSeconds(3.5f);
    EXPECT_EQ(device->transport->Sent(DeviceLogin), logins);
    for (PlayFabErrorCode code : device->errors) EXPECT_NE(code, PlayFabErrorCode::Success);
}

TEST_F(LoginFixture, LeavingTheTableWaitsForTheDealtRoundToBeCredited) {
    auto device = StartedDevice();
    device->driver.LoadScene("Game");
    auto& round = device->Context().Service<InterruptedRound>();
    // A dealt round as it is stored: cards 0 to 6 for the dealer, 7 to 13 for the player, and a
    // play bet of 100.
    const auto record = InterruptedRound::Parse(
        "v=1;table=0;banker=0;play=100;fortune=0;acehigh=0;dealer=0,1,2,3,4,5,6;"
        "player=7,8,9,10,11,12,13");
    ASSERT_TRUE(record.has_value());
    // From here on a round counts as open, which is what holds back the change of scene.
    round.Write(*record);

    // A request and not an immediate change: the handler keeps it until the round is gone.
    device->Handler().ReturnToLobby();
    device->driver.Step(5);
    EXPECT_EQ(device->driver.Scenes().ActiveSceneName(), "Game");
    // Clearing the record is the sign that the round has been settled. The change then follows
    // within two frames, without a second request.
    round.Clear();
    device->driver.Step(2);
    EXPECT_EQ(device->driver.Scenes().ActiveSceneName(), "Lobby");
}

}  // namespace
}  // namespace paigow::save::test
