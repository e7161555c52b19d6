/*
 * Checks the curl client from the caller's side: which requests it refuses, what a failure may
 * reveal, and what becomes of requests when the client is destroyed. Answers are delivered through
 * the driver's main-thread queue, so none is expected before the driver is stepped. A real server,
 * a stopped one and a silent one supply the success, the refused connection and the timeout.
 */
#include "platform/CurlHttpClient.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <thread>

#include "engine/HeadlessDriver.h"
#include "engine/MainThreadQueue.h"
#include "platform/CloudServerProcess.h"
#include "save/PlayFabTestCloud.h"

namespace paigow::platform {
namespace {

using namespace std::chrono_literals;
using Request = engine::HttpClient::Request;
using Response = engine::HttpClient::Response;

class CurlHttpClientTest : public ::testing::Test {
protected:
    std::unique_ptr<CurlHttpClient> MakeClient() {
        return std::make_unique<CurlHttpClient>(
            *driver.GetContext().Find<engine::MainThreadQueue>(), driver.GetContext().GetLog());
    }

    // Sends one request and steps the driver until its answer arrives. The slot is shared with the
    // callback, so an answer that comes after the wait was given up still has somewhere to land.
    // The result is empty when none came, which callers must check before they read it.
    std::optional<Response> Fetch(CurlHttpClient& client, Request request) {
        auto answer = std::make_shared<std::optional<Response>>();
        client.Send(std::move(request), [answer](Response response) { *answer = response; });
        EXPECT_FALSE(answer->has_value()) << "answered inside Send";
        save::test::StepUntil(driver, [&] { return answer->has_value(); });
        return *answer;
    }

    engine::HeadlessDriver driver;
};

TEST_F(CurlHttpClientTest, RefusesWhatIsNotAPlainWebRequestOnALaterFrame) {
    auto client = MakeClient();
    struct Case {
        const char* what;
        Request request;
    };
    // Starts from a well-formed request and lets each case spoil one thing, so a refusal can be
    // put down to that thing alone.
    const auto with = [](auto change) {
        Request request;
        request.url = "http://127.0.0.1:9/";
        change(request);
        return request;
    };
    for (const Case& c : std::vector<Case>{
             {"a file", with([](Request& r) { r.url = "file:///etc/passwd"; })},
             {"ftp", with([](Request& r) { r.url = "ftp://127.0.0.1/"; })},
             {"no scheme", with([](Request& r) { r.url = "127.0.0.1/Client/GetTime"; })},
             {"a header that starts another", with([](Request& r) {
                  // The line break would end this header and make the rest of the value a header
                  // of its own.
                  r.headers = {{"X-Authorization", "t\r\nX-Operator-Key: k"}};
              })},
             {"a header name with a colon", with([](Request& r) {
                  // A header name ends at its first colon, so this would be read as a header A.
                  r.headers = {{"A: b", "c"}};
              })},
             {"a method that is not one",
              with([](Request& r) { r.method = "GET /x HTTP/1.1\r\n"; })},
             {"no time at all", with([](Request& r) { r.timeout = 0ms; })},
         }) {
        const std::optional<Response> answer = Fetch(*client, c.request);
        ASSERT_TRUE(answer) << c.what;
        EXPECT_FALSE(answer->completed) << c.what;
        EXPECT_FALSE(answer->failure.empty()) << c.what;
    }
}

TEST_F(CurlHttpClientTest, SpeaksToAServerAndNamesNoAddressOrKeyWhenItFails) {
    test::CloudServerProcess server;
    auto client = MakeClient();
    Request time;
    time.method = "POST";
    time.url = server.Url() + "/Client/GetTime";
    time.headers = {{"Content-Type", "application/json"}};
    time.body = "{}";
    const std::optional<Response> answered = Fetch(*client, time);
    ASSERT_TRUE(answered);
    ASSERT_TRUE(answered->completed) << answered->failure;
    EXPECT_EQ(answered->status, 200);
    EXPECT_NE(answered->body.find("\"Time\""), std::string::npos) << answered->body;

    // The key goes into both the address and a header, so a message quoting either one is caught.
    const std::string key = "0123456789abcdef0123456789abcdef";
    test::SilentServer silent;
    Request hanging;
    hanging.url = silent.Url() + "/check?access_key=" + key;
    hanging.headers = {{"X-Authorization", "ticket-" + key}};
    // The silent server never answers, so only this limit ends the request.
    hanging.timeout = 300ms;
    const std::optional<Response> timedOut = Fetch(*client, hanging);
    ASSERT_TRUE(timedOut);
    EXPECT_FALSE(timedOut->completed);
    EXPECT_EQ(timedOut->failure.find(key), std::string::npos) << timedOut->failure;
    EXPECT_EQ(timedOut->failure.find("127.0.0.1"), std::string::npos) << timedOut->failure;

    server.Stop();
    // The same request that succeeded before; only the server is gone, so the failure comes from
    // the connection.
    const std::optional<Response> refused = Fetch(*client, time);
    ASSERT_TRUE(refused);
    EXPECT_FALSE(refused->completed);
    // Runs last so that it covers the lines logged by all three requests.
    for (const auto& line : driver.LogLines()) {
        EXPECT_EQ(line.text.find(key), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find("127.0.0.1"), std::string::npos) << line.text;
    }
}

// Leaves two kinds of answers open when the client goes: transfers hanging on a silent server and
// refusals due on a later frame. With 20 of each, 40 callbacks are pending and none may run.
TEST_F(CurlHttpClientTest, AClientGoneWithRequestsUnderWayAnswersNone) {
    test::SilentServer silent;
    int answers = 0;
    {
        auto client = MakeClient();
        for (int i = 0; i < 20; ++i) {
            Request request;
            request.url = silent.Url();
            client->Send(request, [&](Response) { ++answers; });
            Request refused;
            refused.url = "gopher://127.0.0.1/";
            client->Send(refused, [&](Response) { ++answers; });
        }
        // Lets the transfers get under way. The driver is not stepped here, so no refusal is
        // delivered before the client is destroyed.
        std::this_thread::sleep_for(50ms);
    }
    // Runs whatever is still in the queue, which is where an answer outliving its client would
    // show.
    driver.Step(5);
    EXPECT_EQ(answers, 0);
}

}  // namespace
}  // namespace paigow::platform
