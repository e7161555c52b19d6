/*
 * Runs AccountDeletion against an in-process cloud service and checks which calls go out, in what
 * order, and what is left on the device. The chain first asks the server to flag the account, then
 * unlinks Android, iOS, Apple and Facebook; if the flag fails, it ends before any unlink. The
 * fixture wraps the real transport in a scripted one that records the calls, so a test clears sent
 * after its setup and then compares Paths() with the expected chain. Nothing is answered until the
 * driver is stepped, which is why the helpers wait with StepUntil.
 */
#include "save/AccountDeletion.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/HeadlessDriver.h"
#include "engine/JsonValue.h"
#include "engine/MainThreadQueue.h"
#include "platform/InProcessCloudTransport.h"
#include "save/AzureAdapterPlayer.h"
#include "save/GlobalsAccessor.h"
#include "save/PlayFabClientAPI.h"
#include "save/PlayFabTestCloud.h"
#include "save/PlayFabUserData.h"
#include "save/PlayerPrefKeys.h"
#include "save/PlayerPrefKeysNotSync.h"
#include "save/ScriptedCallTransport.h"

namespace paigow::save {
namespace account_deletion_test {

using test::ScriptedCallTransport;
using Paths = std::vector<std::string>;

// These paths serve two purposes: tests compare them with the recorded calls and use them as keys
// for scripted answers.
constexpr const char* FunctionPath = "/CloudScript/ExecuteFunction";
constexpr const char* UnlinkAndroid = "/Client/UnlinkAndroidDeviceID";
constexpr const char* UnlinkIOS = "/Client/UnlinkIOSDeviceID";
constexpr const char* UnlinkApple = "/Client/UnlinkApple";
constexpr const char* UnlinkFacebook = "/Client/UnlinkFacebookAccount";

std::string Ok() {
    return ScriptedCallTransport::Success(engine::JsonValue::MakeObject());
}
// The refusal for an identity that is not linked; in the chain it ends the current step and lets
// the next one begin.
std::string NotLinked() {
    return ScriptedCallTransport::Failure(400, "AccountNotLinked", 1014, "nothing linked");
}

// A device of the player, logged in with its device identifier and linked
// to a Facebook identity, on the service in its data folder; calls the test
// scripts are answered by the test.
class AccountDeletionTest : public ::testing::Test {
protected:
    AccountDeletionTest() {
        engine::Context& context = driver.GetContext();
        // The real transport stays behind the scripted one, so a path without a script still
        // reaches the service in cloud.
        auto real = std::make_unique<platform::InProcessCloudTransport>(
            *context.Find<engine::MainThreadQueue>(), cloud.Service());
        auto scripted = std::make_unique<ScriptedCallTransport>(std::move(real), driver.GetApp());
        // The raw pointer is taken before ownership moves into the context, and it stays usable as
        // long as the context keeps that transport.
        transport = scripted.get();
        context.Provide<CloudTransport>(std::move(scripted));
        // Linking needs a session, so the login has to come first.
        const auto login = test::Call<LoginResult>(driver, [&](auto onSuccess, auto onError) {
            Api().LoginWithAndroidDeviceID("deleting-device", "Desktop", onSuccess, onError);
        });
        // A failed login leaves the id empty instead of stopping here: ASSERT cannot be used in a
        // constructor, so the failure shows in the link check that follows.
        playerId = login.result ? login.result->PlayFabId : "";
        context.Service<PlayFabUserData>().SetCurrentPlayfabID(playerId);
        const auto linked = test::Call<EmptyResult>(driver, [&](auto onSuccess, auto onError) {
            Api().LinkFacebookAccount(cloud.FacebookToken("fb-deleted"), onSuccess, onError);
        });
        EXPECT_TRUE(linked.result) << (linked.error ? linked.error->Report() : "no answer");
        // These tokens, the Apple user id and the Facebook flag are planted so that the tests can
        // see deletion remove them, or a failed deletion keep them.
        context.Credentials().Set("FACEBOOK_ACCESS_TOKEN", "facebook-token-of-the-player");
        context.Credentials().Set("APPLE_SIGN_ID_TOKEN", "apple-token-of-the-player");
        context.Store().SetString(PlayerPrefKeysNotSync::APPLE_SIGN_IN_USER_ID, "apple-user");
        context.Service<GlobalsAccessor>().SetFacebookLogged(true);
        // Drops the setup's own login and link calls, so that recorded paths start with the
        // deletion.
        transport->sent.clear();
    }

    PlayFabClientAPI& Api() { return driver.GetContext().Service<PlayFabClientAPI>(); }
    AccountDeletion& Deletion() { return driver.GetContext().Service<AccountDeletion>(); }
    bool Deleted() { return driver.GetContext().Service<PlayFabUserData>().AccountDeleted(); }

    // Deletes the account and waits for the end of the chain.
    std::optional<AccountDeletion::Outcome> Delete() {
        std::optional<AccountDeletion::Outcome> outcome;
        // Counting the callbacks, not just noting the outcome, shows a chain that reports its end
        // twice.
        int ends = 0;
        EXPECT_TRUE(Deletion().Start([&](AccountDeletion::Outcome how) {
            outcome = how;
            ++ends;
        }));
        EXPECT_TRUE(test::StepUntil(driver, [&] { return outcome.has_value(); }));
        EXPECT_EQ(ends, 1);
        // Stays empty if no callback came, and an empty optional equals none of the outcomes the
        // tests expect.
        return outcome;
    }

    // Declared before driver, so it is destroyed after it: the driver's context owns a transport
    // that uses this cloud's service.
    test::PlayFabTestCloud cloud;
    engine::HeadlessDriver driver;
    ScriptedCallTransport* transport = nullptr;
    std::string playerId;
};

TEST_F(AccountDeletionTest, TheServerRemovesEveryIdentityAndNothingIsCalledAfterwards) {
    // A second device on the same account.
    const auto linkSecond = test::Call<EmptyResult>(driver, [&](auto onSuccess, auto onError) {
        Api().LinkAndroidDeviceID("second-device", "Desktop", onSuccess, onError);
    });
    ASSERT_TRUE(linkSecond.result);
    // The link just made would otherwise be the first recorded path.
    transport->sent.clear();

    EXPECT_EQ(Delete(), AccountDeletion::Outcome::Deleted);
    // The flag ends the session, so each unlink is refused once and the
    // chain moves on: one call per step.
    EXPECT_EQ(transport->Paths(),
              (Paths{FunctionPath, UnlinkAndroid, UnlinkIOS, UnlinkApple, UnlinkFacebook}));
    // The flag request is the first call of the chain, so its body is at the front; it must name
    // the player who logged in.
    const auto flag = engine::JsonValue::Parse(transport->sent.front().body);
    EXPECT_EQ((*flag)["FunctionName"].AsString(), "SetDeleteAccountFlag");
    EXPECT_EQ((*flag)["FunctionParameter"]["playerID"].AsString(), playerId);
    EXPECT_TRUE(driver.LogContains("The SetDeleteAccountFlag function took "));
    EXPECT_TRUE(driver.LogContains("Result: "));

    // The device has forgotten the account and its sign-ins.
    EXPECT_TRUE(Deleted());
    EXPECT_EQ(driver.Store().GetInt(PlayerPrefKeys::ACCOUNT_DELETED), 1);
    EXPECT_FALSE(Api().IsClientLoggedIn());
    for (std::string_view name : AccountDeletion::SignInCredentials)
        EXPECT_FALSE(driver.Credentials().Get(name).has_value()) << name;
    EXPECT_FALSE(driver.Store().HasKey(PlayerPrefKeysNotSync::APPLE_SIGN_IN_USER_ID));
    EXPECT_FALSE(driver.GetContext().Service<GlobalsAccessor>().FacebookLogged());

    // Nothing more goes out: not a server function, not a login.
    transport->sent.clear();
    std::optional<PlayFabError> refused;
    // The request fails on the device itself: the error arrives although no call is recorded.
    driver.GetContext().Service<AzureAdapterPlayer>().GetPurchaseSegment(
        nullptr, [&](const PlayFabError& error) { refused = error; });
    Api().LoginWithAndroidDeviceID("deleting-device", "Desktop", nullptr, nullptr);
    // Gives anything still queued time to go out before sent is checked for being empty.
    driver.StepSeconds(5);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->Error, PlayFabErrorCode::AccountDeleted);
    EXPECT_TRUE(transport->sent.empty());
    // A deleted account cannot start a second deletion; Start refuses it by returning false.
    EXPECT_FALSE(Deletion().Start(nullptr));

    // Every identity the account had, on any device, now reaches nothing of
    // it: each login makes a new, empty account.
    engine::HeadlessDriver other;
    // A fresh driver has its own store and no deletion mark, so its logins do go out, and they
    // reach the same service as the deleted account.
    platform::InProcessCloudTransport::ProvideTo(other.GetContext(), cloud.Service());
    auto& otherApi = other.GetContext().Service<PlayFabClientAPI>();
    struct Identity {
        const char* name;
        // The fixed signature lets generic lambdas of different types sit in one array.
        std::function<void(PlayFabClientAPI::Success<LoginResult>, PlayFabClientAPI::Failure)>
            login;
    };
    const Identity identities[] = {
        {"second device",
         [&](auto onSuccess, auto onError) {
             otherApi.LoginWithAndroidDeviceID("second-device", "Desktop", onSuccess, onError);
         }},
        {"facebook",
         [&](auto onSuccess, auto onError) {
             otherApi.LoginWithFacebook(cloud.FacebookToken("fb-deleted"), onSuccess, onError);
         }},
    };
    for (const Identity& identity : identities) {
        SCOPED_TRACE(identity.name);
        const auto login = test::Call<LoginResult>(other, identity.login);
        ASSERT_TRUE(login.result) << (login.error ? login.error->Report() : "no answer");
        // A new id and the NewlyCreated mark together show that the identity no longer leads to
        // the old account.
        EXPECT_NE(login.result->PlayFabId, playerId);
        EXPECT_TRUE(login.result->NewlyCreated);
    }
    other.GetContext().Remove<CloudTransport>();
}

// The unlink chain on services that answer in other ways.
struct ChainCase {
    const char* name;
    // Scripted answers per path; sticky ones answer the same for ever.
    std::vector<std::pair<std::string, std::vector<std::string>>> answers;
    bool sticky;
    Paths expected;
};

TEST_F(AccountDeletionTest, EachUnlinkStepRepeatsOnSuccessWithinItsCap) {
    // The success is scripted and never reaches the service, so the account is not flagged there
    // and the case's own unlink answers decide the chain.
    const std::string flagged = ScriptedCallTransport::FunctionAnswer(
        "SetDeleteAccountFlag", engine::JsonValue().Set("status", "deleted"));
    // Against answers that always succeed, the cap is what ends the first three steps, while
    // Facebook is called once. With a cap of n the chain makes 3n + 2 calls, counting the flag.
    Paths idempotent{FunctionPath};
    for (const char* step : {UnlinkAndroid, UnlinkIOS, UnlinkApple})
        for (int i = 0; i < AccountDeletion::MaximumTriesPerStep; ++i) idempotent.push_back(step);
    idempotent.push_back(UnlinkFacebook);
    const ChainCase cases[] = {
        // The device and Facebook were linked: the device's second unlink
        // finds nothing, neither do iOS and Apple, Facebook is unlinked.
        {"AndroidAndFacebook",
         {{UnlinkAndroid, {Ok(), NotLinked()}},
          {UnlinkIOS, {NotLinked()}},
          {UnlinkApple, {NotLinked()}},
          {UnlinkFacebook, {Ok()}}},
         false,
         {FunctionPath, UnlinkAndroid, UnlinkAndroid, UnlinkIOS, UnlinkApple, UnlinkFacebook}},
        // A service that answers success even with nothing linked.
        {"IdempotentService",
         {{UnlinkAndroid, {Ok()}},
          {UnlinkIOS, {Ok()}},
          {UnlinkApple, {Ok()}},
          {UnlinkFacebook, {Ok()}}},
         true,
         idempotent},
    };
    for (const ChainCase& example : cases) {
        SCOPED_TRACE(example.name);
        // The scripted flag deleted nothing on the service: the device logs
        // in again as it was.
        driver.Store().SetInt(PlayerPrefKeys::ACCOUNT_DELETED, 0);
        // The previous case ended the session, and a device marked as deleted sends no login, so
        // the mark must be cleared before this call.
        const auto login = test::Call<LoginResult>(driver, [&](auto onSuccess, auto onError) {
            Api().LoginWithAndroidDeviceID("deleting-device", "Desktop", onSuccess, onError);
        });
        ASSERT_TRUE(login.result);
        // Keeps this login out of the paths compared below.
        transport->sent.clear();
        transport->Script(FunctionPath, {flagged});
        for (const auto& [path, bodies] : example.answers)
            transport->Script(path, bodies, example.sticky);
        EXPECT_EQ(Delete(), AccountDeletion::Outcome::Deleted);
        EXPECT_EQ(transport->Paths(), example.expected);
        EXPECT_TRUE(Deleted());
    }
}

TEST_F(AccountDeletionTest, AFailedFlagUnlinksNothingAndKeepsTheAccount) {
    // One failure is scripted, so the second Delete at the end of the test is answered by the
    // service and succeeds.
    transport->Script(FunctionPath,
                      {ScriptedCallTransport::Failure(500, "InternalError", 9006, "down")});
    EXPECT_EQ(Delete(), AccountDeletion::Outcome::FlagFailed);
    // The flag call stands alone: unlinking before the flag is set would cost the player sign-ins
    // on an account that still exists.
    EXPECT_EQ(transport->Paths(), Paths{FunctionPath});
    EXPECT_TRUE(driver.LogContains("Opps Something went wrong: InternalError"));
    EXPECT_FALSE(Deleted());
    EXPECT_TRUE(Api().IsClientLoggedIn());
    EXPECT_TRUE(driver.Credentials().Get("FACEBOOK_ACCESS_TOKEN").has_value());
    // The player may try again.
    EXPECT_EQ(Delete(), AccountDeletion::Outcome::Deleted);
}

TEST_F(AccountDeletionTest, ASecondStartWhileDeletingStartsNoSecondChain) {
    // Both callbacks raise the same counter, so a final value of 1 proves that the refused start
    // never reported an end.
    int ends = 0;
    ASSERT_TRUE(Deletion().Start([&](AccountDeletion::Outcome) { ++ends; }));
    EXPECT_TRUE(Deletion().IsDeleting());
    EXPECT_FALSE(Deletion().Start([&](AccountDeletion::Outcome) { ++ends; }));
    ASSERT_TRUE(test::StepUntil(driver, [&] { return ends > 0; }));
    // Ten more steps give a stray second chain the chance to show itself before the counts are
    // checked.
    driver.Step(10);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(transport->Count(FunctionPath), 1);
    EXPECT_FALSE(Deletion().IsDeleting());
}

}  // namespace account_deletion_test
}  // namespace paigow::save
