#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "save/ISocialSignIn.h"
#include "save/LoginTestDevice.h"

namespace paigow::save {
namespace apple_fallback_test {

using test::LoginTestDevice;
using test::LoginTestService;

constexpr const char* AppleLogin = "/Client/LoginWithApple";
constexpr const char* DeviceLogin = "/Client/LoginWithAndroidDeviceID";

// A player who once signed in with Apple, whose stored token the service no
// longer takes, and who cancels when asked to sign in again.
class CancellingAppleSignIn final : public ISocialSignIn {
public:
    void InitializeFacebook() override {}
    bool IsFacebookLoggedIn() const override { return false; }
    void AuthenticateFacebook(std::function<void(FacebookLoginResult)> onResult) override {
        onResult(FacebookLoginResult::Failiure);
    }
    std::string FacebookAccessToken() const override { return ""; }
    void FacebookGraphRequest(std::string_view, std::function<void(const GraphFields&)>,
                              std::function<void(const std::string&)> onError) override {
        onError("not signed in");
    }
    void GetFirstAndLastName(std::function<void(const std::string&, const std::string&)>,
                             std::function<void()> onFailure) override {
        onFailure();
    }
    std::string AppleSignInUserId() const override { return userId; }
    void ClearAppleSignInUserId() override {
        userId.clear();
        token.clear();
    }
    std::string AppleIdentityToken() const override { return token; }
    void SignInWithApple(std::function<void()> onDone) override {
        ++asked;
        onDone();
    }

    std::string userId = "apple-user-of-long-ago";
    std::string token = "an.expired.token";
    int asked = 0;
};

TEST(AppleSignInFallbackTest, ACancelledSignInFallsBackToTheDeviceIdentifier) {
    LoginTestService service;
    LoginTestDevice device(service);
    auto social = std::make_unique<CancellingAppleSignIn>();
    CancellingAppleSignIn& apple = *social;
    device.Context().Provide<ISocialSignIn>(std::move(social));
    device.Start();
    ASSERT_TRUE(device.Await([&] { return device.LoggedIn() && device.loginCompletes > 0; }));

    // The stored token is refused, the player is asked once, cancels, and
    // the device's own identifier logs in.
    EXPECT_EQ(apple.asked, 1);
    EXPECT_EQ(device.transport->Sent(AppleLogin), 2);
    EXPECT_EQ(device.transport->Sent(DeviceLogin), 1);
    EXPECT_EQ(device.Handler().CurrentRetries(), 0);

    // Nothing asks again later.
    device.driver.StepSeconds(5);
    EXPECT_EQ(apple.asked, 1);
    EXPECT_EQ(device.transport->Sent(AppleLogin), 2);
}

}  // namespace apple_fallback_test
}  // namespace paigow::save
