/*
 * Runs the game's cloud calls over real HTTP, through libcurl, against a server process started by
 * the test. HttpGame puts the transport into a headless app's context, where the client API uses
 * it, and keeps a pointer to ask it about reachability. The tests cover successful and refused
 * calls, a server that stops and returns, one that never answers, the choice of certificate
 * authority, and which URLs mean this machine.
 */
#include "platform/HttpCloudTransport.h"

#include <gtest/gtest.h>

#include <memory>

#include "cloud/HttpsCertificates.h"
#include "engine/HeadlessDriver.h"
#include "engine/MainThreadQueue.h"
#include "platform/CloudServerProcess.h"
#include "platform/CurlHttpClient.h"
#include "save/PlayFabClientAPI.h"
#include "save/PlayFabTestCloud.h"

namespace paigow::platform {
namespace {

using save::PlayFabErrorCode;
using save::test::Call;
using namespace std::chrono_literals;

// The game on a driver, calling a server through libcurl.
class HttpGame {
public:
    explicit HttpGame(const std::string& url, HttpCloudTransport::Options options = {},
                      CurlHttpClient::Options client = {}) {
        // The client is given the app's main-thread queue, so the driver has to exist first; it is
        // the first member for that reason.
        engine::MainThreadQueue& queue = *driver.GetContext().Find<engine::MainThreadQueue>();
        auto transport = std::make_unique<HttpCloudTransport>(
            std::make_unique<CurlHttpClient>(queue, driver.GetContext().GetLog(), client), url,
            nullptr, options);
        // The pointer is taken before the move, after which the context owns the transport.
        cloud = transport.get();
        driver.GetContext().Provide<save::CloudTransport>(std::move(transport));
    }

    save::PlayFabClientAPI& Api() { return driver.GetContext().Service<save::PlayFabClientAPI>(); }

    // Asking for the time needs no login, which makes it the shortest way to see whether a server
    // answers.
    save::test::CallOutcome<engine::DateTime> Time() {
        return Call<engine::DateTime>(
            driver, [&](auto onSuccess, auto onError) { Api().GetTime(onSuccess, onError); });
    }

    engine::HeadlessDriver driver;
    HttpCloudTransport* cloud = nullptr;
};

TEST(HttpCloudTransportTest, PlaysTheCallsAgainstAServer) {
    test::CloudServerProcess server;
    // The slash at the end is deliberate: call paths begin with one too, and the address has to
    // work with or without it.
    HttpGame game(server.Url() + "/");
    const auto login = Call<save::LoginResult>(game.driver, [&](auto onSuccess, auto onError) {
        game.Api().LoginWithAndroidDeviceID("device-1", "Desk", onSuccess, onError);
    });
    // The error is read only when the assertion fails, which is when there is no result to show.
    ASSERT_TRUE(login.result) << login.error->Report() << server.Log();
    EXPECT_TRUE(login.result->NewlyCreated);

    const auto saved = Call<save::UpdateUserDataResult>(game.driver, [&](auto ok, auto no) {
        game.Api().UpdateUserData({{"SaveData", "MONEY=7"}}, ok, no);
    });
    ASSERT_TRUE(saved.result) << saved.error->Report();
    const auto read = Call<save::GetUserDataResult>(
        game.driver, [&](auto ok, auto no) { game.Api().GetUserData("SaveData", ok, no); });
    ASSERT_TRUE(read.result) << read.error->Report();
    EXPECT_EQ(read.result->Data.at("SaveData").Value, "MONEY=7");
    EXPECT_TRUE(game.Time().result);
    EXPECT_TRUE(game.cloud->Reachable());

    // A refusal is the service's answer, so the server is still reachable.
    const auto refused = Call<save::UpdateUserDataResult>(game.driver, [&](auto ok, auto no) {
        game.Api().UpdateUserData({{"NotAKey", "x"}}, ok, no);
    });
    EXPECT_EQ(refused.Code(), PlayFabErrorCode::InvalidParams);
    EXPECT_EQ(refused.error->HttpCode, 400);
    EXPECT_TRUE(game.cloud->Reachable());
    // The session ticket stands for the login, so it must not turn up in the log.
    EXPECT_FALSE(game.driver.LogContains(login.result->SessionTicket));
}

TEST(HttpCloudTransportTest, AServerThatWentAwayIsUnreachableUntilAProbeFindsItBack) {
    test::CloudServerProcess server;
    HttpGame game(server.Url());
    EXPECT_TRUE(game.Time().result);
    server.Stop();

    const auto gone = game.Time();
    EXPECT_EQ(gone.Code(), PlayFabErrorCode::ConnectionError);
    // Zero means that no HTTP answer came at all, unlike the 400 of a refusal.
    EXPECT_EQ(gone.error->HttpCode, 0);
    // Asking is not a plain read: while the server is unreachable, the question itself starts a
    // probe.
    EXPECT_FALSE(game.cloud->Reachable());
    // The probe that asking started finds nobody either.
    game.driver.StepSeconds(0.2f);
    EXPECT_FALSE(game.cloud->Reachable());

    server.Start();
    // The condition asks again as the driver steps, and it is this asking that sends the probes
    // that find the server.
    EXPECT_TRUE(save::test::StepUntil(game.driver, [&] { return game.cloud->Reachable(); }))
        << "a probe is sent whenever reachability is asked while unreachable";
}

TEST(HttpCloudTransportTest, AServerThatNeverAnswersTimesOutAsNoConnection) {
    test::SilentServer silent;
    HttpCloudTransport::Options quick;
    // Both limits are shortened so that the test does not have to wait for the default ones.
    quick.callTimeout = 300ms;
    quick.probeTimeout = 300ms;
    HttpGame game(silent.Url(), quick);
    const auto login = Call<save::LoginResult>(game.driver, [&](auto onSuccess, auto onError) {
        game.Api().LoginWithAndroidDeviceID("device-1", "Desk", onSuccess, onError);
    });
    EXPECT_EQ(login.Code(), PlayFabErrorCode::ConnectionError);
    EXPECT_FALSE(game.Api().IsClientLoggedIn());
    EXPECT_FALSE(game.cloud->Reachable());
    // The report may end up in logs, so it must not contain the device's identifier.
    EXPECT_EQ(login.error->Report().find("device-1"), std::string::npos);
}

TEST(HttpCloudTransportTest, TrustsOnlyTheCertificateAuthorityItIsGiven) {
    const auto& certificates = cloud::test::HttpsCertificates::Shared();
    test::CloudServerProcess server(certificates.ServeOptions());
    struct Case {
        const char* what;
        std::optional<std::filesystem::path> caFile;
        bool trusted;
    };
    // Each row gets a new game, so reachability learned in one does not carry over. Without a file
    // the client uses the system's authorities, which do not know the test's own.
    for (const Case& c : std::vector<Case>{
             {"the system's authorities", std::nullopt, false},
             {"another authority", certificates.OtherCa(), false},
             {"the server's authority", certificates.Ca(), true},
         }) {
        CurlHttpClient::Options client;
        client.caFile = c.caFile;
        HttpGame game(server.Url("https"), {}, client);
        const auto time = game.Time();
        EXPECT_EQ(time.result.has_value(), c.trusted) << c.what;
        EXPECT_EQ(game.cloud->Reachable(), c.trusted) << c.what;
        if (!c.trusted) {
            EXPECT_EQ(time.Code(), PlayFabErrorCode::ConnectionError) << c.what;
        }
    }
    // The same server over plain HTTP is no server at all.
    HttpGame plain(server.Url("http"));
    EXPECT_EQ(plain.Time().Code(), PlayFabErrorCode::ConnectionError);
}

TEST(HttpCloudTransportTest, KnowsWhichAddressesAreThisMachine) {
    struct Case {
        const char* url;
        bool loopback;
    };
    // The host has to be judged as a whole: a check of its beginning would accept the rows where a
    // loopback name is followed by another domain. User, port and path play no part, and text that
    // is no URL is not loopback.
    for (const Case& c : std::vector<Case>{
             {"http://127.0.0.1:8080", true},
             {"https://localhost/", true},
             {"http://[::1]:9000/cloud", true},
             {"https://user@127.0.0.2", true},
             {"https://cloud.example.com", false},
             {"https://127.0.0.1.example.com", false},
             {"http://localhost.example.com:80", false},
             {"not a url", false},
         }) {
        EXPECT_EQ(HttpCloudTransport::IsLoopback(c.url), c.loopback) << c.url;
    }
}

}  // namespace
}  // namespace paigow::platform
