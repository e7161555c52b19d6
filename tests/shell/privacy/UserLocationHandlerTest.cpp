/*
 * Plays the country lookup against a fake web client and checks the stored country, the consent
 * told to listeners and the log. A Start on a store without a country sends one request in its
 * first frame, which waits in the client until the test calls Answer. A good answer stores the
 * country and lets the consent be applied; a bad one is logged and leaves the store as it was, so
 * a later Start on that store asks again. If no lookup is configured, no request is sent and the
 * consent is applied at once.
 */
#include "shell/privacy/UserLocationHandler.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/HeadlessDriver.h"
#include "engine/HttpClient.h"
#include "engine/Log.h"
#include "engine/MemoryKeyValueStore.h"
#include "engine/Scene.h"
#include "save/GlobalsAccessor.h"
#include "save/IpStackAPI.h"
#include "save/PlayerPrefKeys.h"
#include "shell/privacy/PrivacyHandler.h"

namespace paigow::shell {
namespace user_location_handler_test {

constexpr const char* Host = "https://geo.example.test";
// KeyLogged searches the log for this same text, so it has to be the key that is given to
// Configure.
constexpr const char* AccessKey = "0123456789abcdef0123456789abcdef";

// The platform's web client as the lookup sees it: requests are kept, and
// the test answers each when it likes.
class FakeHttpClient final : public engine::HttpClient {
public:
    // Only records the call. The callback never runs inside Send, so a test can look at the state
    // while the lookup is still open.
    void Send(Request request, Done done) override {
        requests.push_back(std::move(request));
        pending.push_back(std::move(done));
    }

    // Answers the oldest open request. The callback is taken out of the list before it runs, so it
    // could send a new request without disturbing the list. With nothing pending, the assertion
    // fails the test and leaves this function only; the caller goes on.
    void Answer(Response response) {
        ASSERT_FALSE(pending.empty()) << "no request to answer";
        Done done = std::move(pending.front());
        pending.erase(pending.begin());
        done(std::move(response));
    }

    // Not shortened by Answer, so its size counts the requests of the whole run, while pending
    // holds just the open ones.
    std::vector<Request> requests;
    std::vector<Done> pending;
};

// Completed means that a server replied, not that it replied well: a 500 is built here too.
engine::HttpClient::Response Answered(int status, std::string body) {
    engine::HttpClient::Response response;
    response.completed = true;
    response.status = status;
    response.body = std::move(body);
    return response;
}

// Leaves completed and the status at their defaults and gives only the failure text, which the
// lookup is expected to log.
engine::HttpClient::Response NotAnswered(std::string failure) {
    engine::HttpClient::Response response;
    response.failure = std::move(failure);
    return response;
}

// A start of the game, with the lookup set up (or not) and the consent
// flow installed; the lookup is asked in the first frame.
class Start {
public:
    // The client, the lookup's settings and the listener must all be in place before LoadScene,
    // because the first frame already asks for the country.
    explicit Start(std::shared_ptr<engine::MemoryKeyValueStore> store = nullptr,
                   bool configured = true)
        : driver(engine::HeadlessDriver::Options{.store = std::move(store)}) {
        engine::Context& context = driver.GetContext();
        context.ProvideReference<engine::HttpClient>(http);
        if (configured) context.Service<save::IpStackAPI>().Configure({Host, AccessKey});
        listeners.Add(context.Shared<PrivacyHandler>().OnConsentChanged,
                      [this](bool present) { told.push_back(present); });
        PrivacyHandler::Install(driver.Scenes());
        driver.RegisterScene("Lobby", [](engine::Scene& scene) { scene.CreateRoot("Canvas"); });
        driver.LoadScene("Lobby");
    }

    std::string Country() { return driver.Store().GetString(save::PlayerPrefKeys::USER_COUNTRY); }
    // Looks for the key itself, since WithinEU gives a plain bool and cannot tell an unknown
    // region from a stored no.
    bool EUStored() { return driver.Store().HasKey(save::PlayerPrefKeys::USER_EU); }
    bool WithinEU() { return driver.GetContext().Service<save::GlobalsAccessor>().UserWithinEU(); }
    std::string Consent() { return driver.Store().GetString(save::PlayerPrefKeys::GDPR); }

    // The key is part of the request URL, so a log line quoting that URL would be found as well.
    bool KeyLogged() const {
        for (const auto& line : driver.LogLines()) {
            if (line.text.find(AccessKey) != std::string::npos) return true;
        }
        return false;
    }

    // Declared before the driver so that it is destroyed after it; the driver's context holds a
    // reference to this client.
    FakeHttpClient http;
    engine::HeadlessDriver driver;
    std::vector<bool> told;

private:
    engine::SubscriptionSet listeners;
};

// The location text is pasted in just before the closing brace, so it must be empty or start with
// a comma. The continent is EU for every country, so a test expecting a player outside the EU
// passes only if is_eu decides.
std::string Body(std::string_view countryCode, std::string_view location) {
    return R"({"ip":"192.0.2.7","type":"ipv4","continent_code":"EU","country_code":")" +
           std::string(countryCode) + R"(","country_name":"Somewhere","latitude":52.5,)" +
           R"("longitude":13.4)" + std::string(location) + "}";
}

TEST(UserLocationHandler, AKnownCountryAppliesTheConsentWithoutALookup) {
    auto store = std::make_shared<engine::MemoryKeyValueStore>();
    store->SetString(save::PlayerPrefKeys::USER_COUNTRY, "FR");
    // The 1 means within the EU: with no consent stored yet, the start tells false and saves
    // NotAsked.
    store->SetInt(save::PlayerPrefKeys::USER_EU, 1);
    Start start(store);
    EXPECT_TRUE(start.http.requests.empty());
    EXPECT_EQ(start.told, std::vector<bool>{false});
    EXPECT_EQ(start.Consent(), "NotAsked");
}

// The country code is stored in capitals, so "us" becomes "US". Nothing is told before the answer
// arrives; then DE gives {false} and NotAsked, us gives {true} and NotNeeded.
TEST(UserLocationHandler, AGoodAnswerStoresTheCountryAndAppliesTheConsent) {
    struct Case {
        const char* country;
        bool withinEU;
        const char* storedCountry;
        const char* consent;
    };
    for (const Case& c :
         {Case{"DE", true, "DE", "NotAsked"}, Case{"us", false, "US", "NotNeeded"}}) {
        SCOPED_TRACE(c.country);
        Start start;
        ASSERT_EQ(start.http.requests.size(), 1u);
        EXPECT_EQ(start.http.requests[0].method, "GET");
        EXPECT_EQ(start.http.requests[0].url,
                  std::string(Host) + "/check?access_key=" + AccessKey + "&output=json");
        EXPECT_TRUE(start.told.empty());

        const std::string eu = c.withinEU ? "true" : "false";
        start.http.Answer(Answered(
            200,
            Body(c.country, R"(,"location":{"geoname_id":2950159,"capital":"Berlin",)"
                            R"("languages":[{"code":"de","name":"German","native":"Deutsch"}],)"
                            R"("is_eu":)" +
                                eu + "}")));
        EXPECT_EQ(start.Country(), c.storedCountry);
        EXPECT_EQ(start.WithinEU(), c.withinEU);
        EXPECT_EQ(start.Consent(), c.consent);
        EXPECT_EQ(start.told, std::vector<bool>{!c.withinEU});
        EXPECT_FALSE(start.KeyLogged());
    }
}

// Each failure must leave both country and EU flag unset and tell no consent, since a half-stored
// result would pass for a known country at the next start.
TEST(UserLocationHandler, AFailedLookupIsLoggedStoresNothingAndIsTriedAtTheNextStart) {
    struct Case {
        const char* what;
        engine::HttpClient::Response answer;
        const char* logged;
    };
    // Covers a failed connection, a bad status, an unreadable body, and JSON lacking a usable
    // country or flag. The text "true" is not accepted for is_eu, nor the three letters DEU for a
    // code.
    const Case cases[] = {
        {"no connection", NotAnswered("Couldn't connect to server"),
         "WWW error: Couldn't connect to server"},
        {"a server error", Answered(500, "{}"), "WWW error: HTTP 500"},
        {"an empty body", Answered(200, ""), "WWW error: the answer is empty"},
        {"not JSON", Answered(200, "<html>busy</html>"), "WWW error: the answer is not JSON"},
        {"no location", Answered(200, Body("DE", "")), "WWW error: the answer tells no country"},
        {"is_eu as text", Answered(200, Body("DE", R"(,"location":{"is_eu":"true"})")),
         "WWW error: the answer tells no country"},
        {"is_eu missing", Answered(200, Body("DE", R"(,"location":{"capital":"Berlin"})")),
         "WWW error: the answer tells no country"},
        {"a country code that is no code",
         Answered(200, Body("DEU", R"(,"location":{"is_eu":true})")),
         "WWW error: the answer tells no country"},
        {"no country code", Answered(200, R"({"location":{"is_eu":false}})"),
         "WWW error: the answer tells no country"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto store = std::make_shared<engine::MemoryKeyValueStore>();
        {
            Start start(store);
            start.http.Answer(c.answer);
            EXPECT_TRUE(start.driver.LogSink().Contains(engine::LogLevel::Error, c.logged));
            EXPECT_TRUE(start.Country().empty());
            EXPECT_FALSE(start.EUStored());
            EXPECT_TRUE(start.told.empty());
            EXPECT_FALSE(start.KeyLogged());
            // Nothing more in this run.
            start.driver.StepSeconds(2);
            EXPECT_EQ(start.http.requests.size(), 1u);
        }
        // The first start has been destroyed by now and only the store is carried over; its empty
        // country brings a new request.
        Start next(store);
        EXPECT_EQ(next.http.requests.size(), 1u);
    }
}

// The game without a server: the player counts as outside the EU for now,
// and once a lookup finds the player in the EU, the consent is asked for.
TEST(UserLocationHandler, WithoutTheLookupSetUpThePlayerIsOutsideTheEUUntilALookupSays) {
    auto store = std::make_shared<engine::MemoryKeyValueStore>();
    {
        Start start(store, false);
        EXPECT_TRUE(start.http.requests.empty());
        EXPECT_TRUE(start.driver.LogContains(UserLocationHandler::NoLookupLog));
        EXPECT_EQ(start.told, std::vector<bool>{true});
        // The country stays empty although the consent was applied; a stored one would keep the
        // next start from looking it up.
        EXPECT_TRUE(start.Country().empty());
    }
    Start configured(store);
    ASSERT_EQ(configured.http.requests.size(), 1u);
    configured.http.Answer(Answered(200, Body("IT", R"(,"location":{"is_eu":true})")));
    EXPECT_EQ(configured.Country(), "IT");
    // The answer overrules the first start, which had told true on the same store.
    EXPECT_EQ(configured.told, std::vector<bool>{false});
}

TEST(UserLocationHandler, AnAnswerAfterTheGameHasGoneIsDropped) {
    FakeHttpClient::Done late;
    {
        Start start;
        ASSERT_EQ(start.http.pending.size(), 1u);
        // Takes the callback out before the Start is destroyed, as it would otherwise go with the
        // fake client.
        late = std::move(start.http.pending.front());
    }
    // There is nothing to compare afterwards: the test passes if the callback returns without
    // touching the game that has gone.
    late(Answered(200, Body("DE", R"(,"location":{"is_eu":true})")));
}

}  // namespace user_location_handler_test
}  // namespace paigow::shell
