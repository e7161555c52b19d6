#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/HeadlessDriver.h"
#include "engine/ScratchDirectory.h"
#include "save/CloudTransport.h"
#include "save/ISocialSignIn.h"
#include "save/LoginHandler.h"

namespace paigow::cloud {
class CloudService;
}

namespace paigow::save::test {

// The game's in-process transport, which the test can switch off: switched
// off it answers as an unreachable service does (the service in this
// process cannot be made unreachable itself).
class SwitchableTransport final : public CloudTransport {
public:
    SwitchableTransport(std::unique_ptr<CloudTransport> wrapped, engine::App& running)
        : inner(std::move(wrapped)), app(running) {}

    void Send(Call call, Done done) override;
    bool Reachable() const override { return on && inner->Reachable(); }

    bool on = true;
    // Switches off when the answer to this call comes back.
    std::string switchOffAfterAnswerTo;
    std::vector<std::string> sentPaths;
    int Sent(const std::string& path) const;

private:
    std::unique_ptr<CloudTransport> inner;
    engine::App& app;
};

// A cloud service of the test's own in a scratch folder, trusting the test's
// Facebook and Apple signing keys, on a clock the test moves.
class LoginTestService {
public:
    LoginTestService();
    ~LoginTestService();

    cloud::CloudService& Service() { return *service; }
    void AdvanceTime(std::chrono::seconds by);
    // A token of the provider naming subject, good for one use within an hour.
    std::string FacebookToken(const std::string& subject);

private:
    testsupport::ScratchDirectory folder;
    std::shared_ptr<std::atomic<std::int64_t>> millisecondsNow;
    std::unique_ptr<cloud::CloudService> service;
    int tokens = 0;
};

// The Facebook library as far as these tests need it: a player signed in
// with the token the test gives.
class TestSocialSignIn final : public ISocialSignIn {
public:
    void InitializeFacebook() override {}
    bool IsFacebookLoggedIn() const override { return false; }
    void AuthenticateFacebook(std::function<void(FacebookLoginResult)> onResult) override {
        onResult(facebookToken.empty() ? FacebookLoginResult::Failiure
                                       : FacebookLoginResult::Success);
    }
    std::string FacebookAccessToken() const override { return facebookToken; }
    void FacebookGraphRequest(std::string_view, std::function<void(const GraphFields&)>,
                              std::function<void(const std::string&)> onError) override {
        onError("not signed in");
    }
    void GetFirstAndLastName(std::function<void(const std::string&, const std::string&)>,
                             std::function<void()> onFailure) override {
        onFailure();
    }
    std::string AppleSignInUserId() const override { return ""; }
    void ClearAppleSignInUserId() override {}
    std::string AppleIdentityToken() const override { return ""; }
    void SignInWithApple(std::function<void()> onDone) override { onDone(); }

    std::string facebookToken;
};

// One install of the game on the test's service: the start scene with the
// reachability watcher and the login handler, a lobby and a table, and the
// cloud save uploading on every balance write.
class LoginTestDevice {
public:
    static constexpr const char* StartScene = "Startscene";

    explicit LoginTestDevice(LoginTestService& service);

    engine::HeadlessDriver driver;
    SwitchableTransport* transport = nullptr;
    int loginCompletes = 0;
    std::vector<PlayFabErrorCode> errors;

    engine::Context& Context() { return driver.GetContext(); }
    LoginHandler& Handler();
    // Opens the start scene and begins start-up's login.
    void Start();
    // Steps frames, giving the service's worker time to answer, until
    // condition holds; false after a long wait.
    bool Await(const std::function<bool()>& condition);
    bool LoggedIn();
    std::string PlayFabId();
    int LogCount(const std::string& fragment) const;
};

}  // namespace paigow::save::test
