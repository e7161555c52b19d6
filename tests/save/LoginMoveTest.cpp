/*
 * Checks what becomes of a device whose player signs in with a Facebook identity that another
 * account already holds. The fixture runs two installs against one shared service, logs both in
 * and links the identity to the owner's account. A test then gives the mover a new token for the
 * same subject, starts the sign-in and steps frames until a callback has filled movedTo or
 * failure. A further install that carries the mover's stored identifier finally shows which
 * account the service has for that device.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "engine/CredentialStore.h"
#include "save/GlobalsAccessor.h"
#include "save/LoginTestDevice.h"
#include "save/PlayFabClientAPI.h"
#include "save/PlayFabLogin.h"
#include "save/PlayFabUserData.h"

namespace paigow::save::test {
namespace {

// Two installs: "owner" has linked Ann's Facebook identity to its account;
// "mover" plays on an account of its own until Ann signs in there too.
struct MoveFixture : ::testing::Test {
    // Declared before the devices because members are destroyed in reverse order: both devices
    // hold transports into this service, so it must go last.
    LoginTestService service;
    LoginTestDevice owner{service};
    LoginTestDevice mover{service};
    // The device's context owns the object; these pointers let a test set the token after the
    // sign-in has been handed over.
    TestSocialSignIn* ownerFacebook = nullptr;
    TestSocialSignIn* moverFacebook = nullptr;

    // What the sign-in asked of PlayFabLogin ended with.
    std::optional<LoginResult> movedTo;
    std::optional<PlayFabError> failure;
    bool linked = false;

    void SetUp() override {
        ownerFacebook = Install(owner);
        moverFacebook = Install(mover);
        for (LoginTestDevice* device : {&owner, &mover}) {
            device->Start();
            ASSERT_TRUE(device->Await([&] { return device->loginCompletes > 0; }));
        }
        ownerFacebook->facebookToken = service.FacebookToken("ann");
        SignInWithFacebook(owner);
        ASSERT_TRUE(owner.Await([&] { return linked; })) << "Ann's identity is the owner's";
        // Cleared so that a later true could come from a test's own sign-in and not from this
        // preparation.
        linked = false;
    }

    static TestSocialSignIn* Install(LoginTestDevice& device) {
        auto social = std::make_unique<TestSocialSignIn>();
        TestSocialSignIn* raw = social.get();
        device.Context().Provide<ISocialSignIn>(std::move(social));
        return raw;
    }

    // The Facebook button: sign in with the identity while logged in.
    void SignInWithFacebook(LoginTestDevice& device) {
        device.Context().Service<PlayFabLogin>().LoginWithFacebook(
            [](const LoginResult&) {}, [this](const EmptyResult&) { linked = true; },
            [this](const LoginResult& result) { movedTo = result; },
            [this](const PlayFabError& error) { failure = error; });
    }

    // The install started anew: where its device identifier logs in.
    std::string AccountOfDeviceAfterRestart(LoginTestDevice& device) {
        // The new install shares nothing with the old one but the service and the identifier
        // copied below, so the account it reaches is the one the service has linked to that
        // identifier.
        LoginTestDevice restarted(service);
        // Must precede Start, which logs in at once. The identifier is read without a check, so
        // the device must have stored one, as its login in SetUp makes it do.
        restarted.driver.Credentials().Set(
            PlayFabLogin::DeviceIdKey, *device.driver.Credentials().Get(PlayFabLogin::DeviceIdKey));
        restarted.Start();
        EXPECT_TRUE(restarted.Await([&] { return restarted.loginCompletes > 0; }));
        return restarted.PlayFabId();
    }
};

TEST_F(MoveFixture, SigningInWithAnIdentityOfAnotherAccountMovesTheDeviceThere) {
    const std::string target = owner.PlayFabId();
    ASSERT_NE(mover.PlayFabId(), target);
    // A second token for the same subject, since SetUp already spent one on the owner's link.
    moverFacebook->facebookToken = service.FacebookToken("ann");
    SignInWithFacebook(mover);
    ASSERT_TRUE(mover.Await([&] { return movedTo.has_value() || failure.has_value(); }));
    ASSERT_FALSE(failure.has_value()) << failure->Report();

    EXPECT_EQ(movedTo->PlayFabId, target);
    EXPECT_EQ(mover.PlayFabId(), target);
    EXPECT_EQ(mover.Context().Service<PlayFabUserData>().CurrentPlayfabID(), target);
    // The move begins as an ordinary link attempt, and this logged refusal shows that the login to
    // the other account followed from it.
    EXPECT_TRUE(mover.driver.LogContains(
        "Error while trying to link Facebook Account: LinkedAccountAlreadyClaimed"));
    EXPECT_EQ(AccountOfDeviceAfterRestart(mover), target) << "the device is linked to it";
}

TEST_F(MoveFixture, FailedLoginToTheOtherAccountLeavesTheDeviceWhereItWas) {
    const std::string home = mover.PlayFabId();
    auto& globals = mover.Context().Service<GlobalsAccessor>();
    // Gives the mover a balance of its own, so that a failed move which reset or replaced the save
    // would show in the comparison below.
    globals.AddMoneyWithEvent(1234, ChipsEarnedType::None);
    const double balance = globals.Money();
    moverFacebook->facebookToken = service.FacebookToken("ann");
    // The service goes away right after it refused the link.
    mover.transport->switchOffAfterAnswerTo = "/Client/LinkFacebookAccount";
    SignInWithFacebook(mover);
    ASSERT_TRUE(mover.Await([&] { return movedTo.has_value() || failure.has_value(); }));
    ASSERT_TRUE(failure.has_value());
    EXPECT_FALSE(movedTo.has_value());
    EXPECT_EQ(failure->Error, PlayFabErrorCode::ConnectionError);

    EXPECT_EQ(mover.PlayFabId(), home) << "the old session is kept";
    EXPECT_EQ(mover.Context().Service<PlayFabUserData>().CurrentPlayfabID(), home);
    // Unlinking the device before the other login had succeeded would leave it without an account,
    // so no such call may even be attempted.
    EXPECT_EQ(mover.transport->Sent("/Client/UnlinkAndroidDeviceID"), 0);
    EXPECT_DOUBLE_EQ(globals.Money(), balance);
    mover.transport->on = true;
    EXPECT_EQ(AccountOfDeviceAfterRestart(mover), home) << "the device is still linked there";
}

}  // namespace
}  // namespace paigow::save::test
