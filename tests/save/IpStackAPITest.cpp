/*
 * Tests the location lookup from its settings up to the trusted clock that relies on it. The first
 * two tests need no server: they check which hosts and keys Configure accepts, and that a lookup
 * which cannot be sent fails at once. The fixture's tests start a lookup server on loopback and
 * reach it through a real curl client, so frames must be stepped until an answer arrives on the
 * main thread. Several tests also search the logs for the access key, which must not appear there.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "cloud/LocationLookupServer.h"
#include "engine/App.h"
#include "engine/HeadlessDriver.h"
#include "engine/MainThreadQueue.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/ScratchDirectory.h"
#include "platform/CurlHttpClient.h"
#include "save/IpStackAPI.h"
#include "save/KelNetwork.h"
#include "save/KelTime.h"
#include "save/KelTimeTestTransport.h"
#include "save/PlayFabClientAPI.h"
#include "save/PlayFabLogin.h"

namespace paigow::save {
namespace {

// Thirty-two lowercase hexadecimal digits, the form Configure accepts; the cases below show upper
// case, a shorter key and trailing text being refused.
constexpr const char* AccessKey = "0123456789abcdef0123456789abcdef";

TEST(IpStackAPITest, RefusesSettingsThatWouldBendTheRequest) {
    struct Case {
        const char* host;
        const char* key;
        bool accepted;
    };
    // A host needs http or https and may carry a port and a closing slash, but no path, query or
    // user name, since the request is built onto it.
    const Case cases[] = {
        {"https://lookup.example", AccessKey, true},
        {"http://127.0.0.1:8080/", AccessKey, true},
        {"https://lookup.example", "0123456789ABCDEF0123456789ABCDEF", false},
        {"https://lookup.example", "0123456789abcdef", false},
        {"https://lookup.example", "0123456789abcdef0123456789abcdef&output=xml", false},
        {"https://lookup.example", "", false},
        {"ftp://lookup.example", AccessKey, false},
        {"https://lookup.example/other?x=", AccessKey, false},
        {"https://user@lookup.example", AccessKey, false},
        {"lookup.example", AccessKey, false},
    };
    for (const Case& c : cases) {
        // A new driver for each case keeps settings and log lines from carrying over to the next.
        engine::HeadlessDriver driver;
        auto& api = driver.GetContext().Service<IpStackAPI>();
        EXPECT_EQ(api.Configure({c.host, c.key}), c.accepted) << c.host << " " << c.key;
        EXPECT_EQ(api.IsConfigured(), c.accepted);
        // An empty string is found at position 0 of any text, so the search below would fail for
        // the empty key.
        if (*c.key == '\0') continue;
        for (const auto& line : driver.LogLines()) {
            EXPECT_EQ(line.text.find(c.key), std::string::npos);
        }
    }
}

TEST(IpStackAPITest, WithoutSettingsOrClientTheLookupFailsAtOnce) {
    engine::HeadlessDriver driver;
    auto& api = driver.GetContext().Service<IpStackAPI>();
    // Being optional, this tells a callback that never ran from one that reported success. No
    // frame is stepped, so the answer must come before the call returns.
    std::optional<bool> failed;
    api.GetServerTimeAsync(false, [&](const ServerTimeResponse& r) { failed = !r.WasSuccess; });
    EXPECT_EQ(failed, true);
    // Without the reset, the first answer would satisfy the second check even if the second
    // callback never ran.
    failed.reset();
    ASSERT_TRUE(api.Configure({"http://127.0.0.1:9", AccessKey}));
    api.GetIpStackInfoAsync([&](const IpStackResponse& r) { failed = r.IsError; });
    EXPECT_EQ(failed, true);  // no HTTP client in this context
}

// paigow-cloud on loopback, placing loopback callers by its defaultTimeZone.
class LookupServer : public cloud::test::LocationLookupServer {
public:
    explicit LookupServer(const char* zone)
        : LocationLookupServer(AccessKey, "defaultTimeZone", zone) {}
};

struct IpStackServerFixture : ::testing::Test {
    // Declared first, so it is destroyed last and the server outlives the driver and client that
    // talk to it.
    LookupServer server{"America/Sao_Paulo"};
    engine::HeadlessDriver driver;
    IpStackAPI& api = driver.GetContext().Service<IpStackAPI>();

    IpStackServerFixture() {
        engine::Context& context = driver.GetContext();
        // The client gets the main thread queue so that answers can be handed over to the main
        // thread, which is why the tests must step frames to receive them.
        context.Provide<engine::HttpClient>(std::make_unique<platform::CurlHttpClient>(
            *context.Find<engine::MainThreadQueue>(), context.GetLog()));
    }

    // Steps frames until done holds; the answers come from another thread,
    // so real time must pass. The limit is a safety net only.
    bool StepUntil(const std::function<bool()>& done) {
        return driver.StepUntil(
            [&] {
                if (done()) return true;
                // Frames alone pass faster than a real transfer; without this pause the frame
                // limit could run out before the server answers.
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                return false;
            },
            5000);
    }

    // Turns a callback request into a value: ask starts it with a callback that stores the answer,
    // then frames run until one is there. The result is empty if the limit is reached first, so
    // callers check it before use. Answer must be named at the call because it cannot be deduced.
    template <typename Answer, typename Ask>
    std::optional<Answer> Await(Ask ask) {
        std::optional<Answer> answer;
        ask([&](const Answer& a) { answer = a; });
        StepUntil([&] { return answer.has_value(); });
        return answer;
    }
};

TEST_F(IpStackServerFixture, TheLookupTellsThePlaceAndItsTime) {
    ASSERT_FALSE(server.host.empty()) << server.ErrorOutput();
    ASSERT_TRUE(api.Configure({server.host, AccessKey}));

    const auto info = Await<IpStackResponse>([&](auto done) { api.GetIpStackInfoAsync(done); });
    ASSERT_TRUE(info);
    ASSERT_FALSE(info->IsError) << server.ErrorOutput();
    ASSERT_TRUE(info->time_zone);
    EXPECT_EQ(info->time_zone->id, "America/Sao_Paulo");
    // The offset is in seconds, here -10800. The same lookup also leaves it in the store as time
    // span text, checked next.
    EXPECT_EQ(info->time_zone->gmt_offset, -3 * 3600);
    EXPECT_EQ(driver.Store().GetString(IpStackAPI::utcOffsetKey), "-03:00:00");

    const auto utc =
        Await<ServerTimeResponse>([&](auto done) { api.GetServerTimeAsync(false, done); });
    ASSERT_TRUE(utc && utc->WasSuccess);
    // The server runs on this machine, so its time can be held against the system clock; five
    // seconds allow for the transfer and slow runs.
    const double systemUtc =
        std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    EXPECT_LT(std::abs(utc->DateTime.ToUnixSeconds() - systemUtc), 5.0);

    const auto local =
        Await<ServerTimeResponse>([&](auto done) { api.GetServerTimeAsync(true, done); });
    ASSERT_TRUE(local && local->WasSuccess);
    // The two times come from separate requests, so they differ by slightly more or less than
    // three hours; 0.01 hours allows 36 seconds.
    EXPECT_NEAR((local->DateTime - utc->DateTime).TotalHours(), -3.0, 0.01);
    for (const auto& line : driver.LogLines())
        EXPECT_EQ(line.text.find(AccessKey), std::string::npos);
    EXPECT_EQ(server.ErrorOutput().find(AccessKey), std::string::npos);
}

TEST_F(IpStackServerFixture, ARefusedKeyIsAnErrorAndNeverLogged) {
    ASSERT_FALSE(server.host.empty()) << server.ErrorOutput();
    // This key has the accepted form, so Configure takes it and the refusal has to come from the
    // server, as HTTP 401.
    const std::string otherKey = "fedcba9876543210fedcba9876543210";
    ASSERT_TRUE(api.Configure({server.host, otherKey}));
    const auto info = Await<IpStackResponse>([&](auto done) { api.GetIpStackInfoAsync(done); });
    ASSERT_TRUE(info);
    EXPECT_TRUE(info->IsError);
    // A failed lookup must not leave a time zone offset behind.
    EXPECT_FALSE(driver.Store().HasKey(IpStackAPI::utcOffsetKey));
    EXPECT_TRUE(driver.LogContains("HTTP 401"));
    for (const auto& line : driver.LogLines())
        EXPECT_EQ(line.text.find(otherKey), std::string::npos);
    EXPECT_EQ(server.ErrorOutput().find(otherKey), std::string::npos);
}

// Logged out, the trusted clock asks the lookup, and then follows it.
TEST_F(IpStackServerFixture, LoggedOutTheClockTakesTheLookupsTime) {
    ASSERT_FALSE(server.host.empty()) << server.ErrorOutput();
    ASSERT_TRUE(api.Configure({server.host, AccessKey}));
    engine::Context& context = driver.GetContext();
    auto wire = std::make_unique<test::KelTimeTestTransport>(driver.GetApp());
    // Taken before the move: the context then owns the transport, and the test still needs it to
    // answer calls and count them.
    test::KelTimeTestTransport& cloud = *wire;
    context.Provide<CloudTransport>(std::move(wire));
    driver.RegisterScene("Start", [](engine::Scene& scene) {
        scene.CreateRoot("KelNetwork").AddBehaviour<KelNetwork>();
    });
    // A device an hour east of UTC whose clock is a year behind.
    driver.DeviceClock().SetTime(engine::DateTime::FromParts(2020, 1, 1, 12, 0, 0),
                                 engine::TimeSpan::FromHours(1));
    driver.DeviceClock().SetStandardUtcOffset(engine::TimeSpan::FromHours(1));
    auto& kelTime = context.Service<KelTime>();
    kelTime.OnGameStarted();
    driver.LoadScene("Start");
    // Logs in and lets the cloud answer one time request with a 2020 date, then forgets the
    // credentials, so the next request happens logged out.
    context.Service<PlayFabLogin>().LoginWithDeviceID({}, {});
    cloud.AnswerLogins();
    cloud.AnswerTime(0, engine::DateTime::FromParts(2020, 1, 1, 12, 0, 0));
    context.Service<PlayFabClientAPI>().ForgetAllCredentials();

    // Losing and regaining focus makes the clock ask for the time again. The step between lets the
    // loss take effect before focus returns.
    driver.GetApp().QueueFocus(false);
    driver.Step();
    driver.GetApp().QueueFocus(true);
    ASSERT_TRUE(StepUntil([&] { return kelTime.HasReceivedServerTime(); }));
    // The one call is the login's, already answered, so the new time can only have come from the
    // lookup.
    EXPECT_EQ(cloud.TimeCalls().size(), 1u);  // not the cloud service's clock
    const double systemUtc =
        std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    // Now() is in device time, an hour ahead of UTC, so 3600 seconds come off before comparing;
    // the lookup's own zone of -3 hours plays no part. A clock still following the cloud's 2020
    // answer would be years off.
    EXPECT_LT(std::abs(kelTime.Now().ToUnixSeconds() - 3600 - systemUtc), 5.0);
}

}  // namespace
}  // namespace paigow::save
