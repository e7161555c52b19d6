/*
 * Starts the game against a lookup server on loopback and follows the country from the web answer
 * to the stored keys and the consent event. LookupServer gives the host, and Start sets up the web
 * client, the key and the listener before it loads the lobby. The tests then step frames until a
 * condition holds, since the answer comes from another thread. A failed lookup must store no
 * country, tell no listener and keep the key out of the log.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "cloud/LocationLookupServer.h"
#include "engine/HeadlessDriver.h"
#include "engine/MainThreadQueue.h"
#include "engine/Scene.h"
#include "engine/ScratchDirectory.h"
#include "platform/CurlHttpClient.h"
#include "save/GlobalsAccessor.h"
#include "save/IpStackAPI.h"
#include "save/PlayerPrefKeys.h"
#include "shell/privacy/PrivacyHandler.h"

namespace paigow::shell {
namespace location_lookup_server_test {

constexpr const char* ServedKey = "fedcba9876543210fedcba9876543210";
// Never given to the server, which is started with ServedKey, so a lookup with this key is
// refused.
constexpr const char* UnknownKey = "00112233445566778899aabbccddeeff";

// paigow-cloud on loopback, placing loopback callers by its defaultCountryCode.
class LookupServer : public cloud::test::LocationLookupServer {
public:
    explicit LookupServer(const char* countryCode)
        : LocationLookupServer(ServedKey, "defaultCountryCode", countryCode) {}
};

// A start of the game whose lookup asks the server with the given key over
// the platform's web client.
class Start {
public:
    Start(const std::string& host, const char* key) {
        engine::Context& context = driver.GetContext();
        context.Provide<engine::HttpClient>(std::make_unique<platform::CurlHttpClient>(
            *context.Find<engine::MainThreadQueue>(), context.GetLog()));
        // An EXPECT and not an ASSERT, which GoogleTest does not allow in a constructor. A refused
        // configuration is reported, and the start goes on.
        EXPECT_TRUE(context.Service<save::IpStackAPI>().Configure({host, key}));
        // Added before the handler is installed and the lobby loaded, so no consent change can
        // slip past. The lambda holds this, so a Start must stay at the address where it was
        // built.
        listeners.Add(context.Shared<PrivacyHandler>().OnConsentChanged,
                      [this](bool present) { told.push_back(present); });
        PrivacyHandler::Install(driver.Scenes());
        driver.RegisterScene("Lobby", [](engine::Scene& scene) { scene.CreateRoot("Canvas"); });
        driver.LoadScene("Lobby");
    }

    // Steps frames until done holds; the answer comes from another thread,
    // so real time must pass. The limit is a safety net only.
    bool StepUntil(const std::function<bool()>& done) {
        return driver.StepUntil(
            [&] {
                // Checked before the pause, so a condition that already holds costs no waiting.
                if (done()) return true;
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                return false;
            },
            5000);
    }

    bool Logged(std::string_view fragment) const {
        for (const auto& line : driver.LogLines()) {
            if (line.text.find(fragment) != std::string::npos) return true;
        }
        return false;
    }

    engine::HeadlessDriver driver;
    std::vector<bool> told;

private:
    // Declared after driver and told, so it is destroyed before them, while the event and the list
    // that the listener writes to still exist.
    engine::SubscriptionSet listeners;
};

TEST(LocationLookupServer, ThePlayersCountryComesFromTheLookupAndTheConsentFollows) {
    struct Case {
        const char* country;
        bool withinEU;
        const char* consent;
    };
    // DE lies in the EU, so the consent is still to be asked for and the listener hears false. CA
    // does not, so none is needed and it hears true.
    for (const Case& c : {Case{"DE", true, "NotAsked"}, Case{"CA", false, "NotNeeded"}}) {
        SCOPED_TRACE(c.country);
        LookupServer server(c.country);
        // An empty host is taken as a server that did not start, and its own error output is added
        // to the message.
        ASSERT_FALSE(server.host.empty()) << server.ErrorOutput();
        Start start(server.host, ServedKey);
        ASSERT_TRUE(start.StepUntil([&] { return !start.told.empty(); })) << server.ErrorOutput();
        EXPECT_EQ(start.driver.Store().GetString(save::PlayerPrefKeys::USER_COUNTRY), c.country);
        EXPECT_EQ(start.driver.GetContext().Service<save::GlobalsAccessor>().UserWithinEU(),
                  c.withinEU);
        EXPECT_EQ(start.driver.Store().GetString(save::PlayerPrefKeys::GDPR), c.consent);
        // The braces make a list of one element, so this also fails if the listener was told
        // twice.
        EXPECT_EQ(start.told, std::vector<bool>{!c.withinEU});
        EXPECT_FALSE(start.Logged(ServedKey));
    }
}

TEST(LocationLookupServer, ARefusedKeyOrNoServerIsAFailedLookupThatNeverLogsTheAddress) {
    LookupServer server("FR");
    ASSERT_FALSE(server.host.empty()) << server.ErrorOutput();
    // A port nothing listens on: the lookup gets no answer at all.
    const std::string closed = "http://127.0.0.1:9";
    struct Case {
        std::string host;
        const char* key;
    };
    // In the first case the server answers with a refusal, in the second nobody answers; both have
    // to end in the same state.
    for (const Case& c : {Case{server.host, UnknownKey}, Case{closed, ServedKey}}) {
        SCOPED_TRACE(c.host);
        Start start(c.host, c.key);
        // A failed lookup tells the listener nothing, so the logged error is the sign to wait for.
        ASSERT_TRUE(start.StepUntil([&] { return start.Logged("WWW error: "); }));
        // Ten more frames let a late event or a late write show up before the checks that nothing
        // happened.
        start.driver.Step(10);
        EXPECT_TRUE(start.driver.Store().GetString(save::PlayerPrefKeys::USER_COUNTRY).empty());
        // The key has to be absent and not merely false, since a stored false would look like an
        // answer that places the player outside the EU.
        EXPECT_FALSE(start.driver.Store().HasKey(save::PlayerPrefKeys::USER_EU));
        EXPECT_TRUE(start.told.empty());
        EXPECT_FALSE(start.Logged(c.key));
        EXPECT_FALSE(start.Logged("/check"));
    }
}

}  // namespace location_lookup_server_test
}  // namespace paigow::shell
