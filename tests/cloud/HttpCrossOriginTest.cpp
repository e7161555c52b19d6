/*
 * Checks which web pages the server lets call it from a browser. The first tests send hand-written
 * requests with various Origin headers to a server that allows two origins, and look at the status
 * and the CORS headers of the answers; another does the same to a server with default settings.
 * The last needs no server: it gives lists of origins to CloudSettings::Parse and checks which are
 * accepted, and that a refused list leaves the settings as they were.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "cloud/CloudSettings.h"
#include "cloud/HttpTestClient.h"
#include "cloud/HttpTestServer.h"

namespace paigow::cloud::test {
namespace {

namespace http = boost::beast::http;

constexpr const char* GameOrigin = "https://game.example.org";
constexpr const char* LocalOrigin = "http://localhost:8080";

// Builds the request by hand, so that the test decides each header. An empty origin leaves the
// Origin header out altogether, and OPTIONS adds the two headers a browser sends with a preflight.
// The body is "{}" for each method, to match Content-Length 2.
std::string CorsRequest(const std::string& method, const std::string& path,
                        const std::string& origin) {
    std::string raw = method + " " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    if (!origin.empty()) raw += "Origin: " + origin + "\r\n";
    if (method == "OPTIONS") {
        raw +=
            "Access-Control-Request-Method: POST\r\n"
            "Access-Control-Request-Headers: content-type, x-authorization\r\n";
    }
    return raw + "Content-Type: application/json\r\nContent-Length: 2\r\n\r\n{}";
}

// Vary counts as well: an answer to an origin that is not allowed must not even hint that it
// depends on the origin.
bool HasCorsHeader(const HttpTestClient::Response& answer) {
    for (const auto& field : answer) {
        const std::string name(field.name_string());
        if (name.starts_with("Access-Control-") || name == "Vary") return true;
    }
    return false;
}

struct CorsCase {
    std::string method;
    std::string path;
    // None: the request carries no Origin.
    std::string origin;
    // Independent of allowed: a call can fail with 401 and still carry the CORS headers, without
    // which the page could not read the error.
    unsigned status;
    bool allowed;
};

// paigow-cloud serve with two origins allowed to call it from a browser.
class HttpCrossOriginTest : public ::testing::Test {
protected:
    // The rate limit is set far above what the tests send, so that no answer is a refusal for
    // calling too often. The pieces join into a JSON array of the two origins.
    HttpCrossOriginTest()
        : server_(std::string(R"({"requestsPerMinute": 1000000, "corsOrigins": [")") + GameOrigin +
                  R"(", ")" + LocalOrigin + R"("]})") {}

    HttpTestServer server_;
};

// Only an origin named exactly is let in, by its own name and never by a
// wildcard; any other gets no CORS header at all, and its preflight a 403.
TEST_F(HttpCrossOriginTest, AnswersOnlyTheNamedOrigins) {
    // The refused origins each differ from the allowed one in a single way: another host, the
    // allowed name as a mere prefix, an added port, http for https. OPTIONS without an Origin is
    // no preflight and gets 405 like another wrong method, and an unknown path gets no CORS
    // headers even for an allowed origin.
    const CorsCase cases[] = {
        {"POST", "/Client/GetTime", GameOrigin, 200, true},
        {"POST", "/Client/GetTime", LocalOrigin, 200, true},
        {"POST", "/Client/GetTime", "", 200, false},
        {"POST", "/Client/GetTime", "https://evil.example.org", 200, false},
        {"POST", "/Client/GetTime", "https://game.example.org.evil.example", 200, false},
        {"POST", "/Client/GetTime", "https://game.example.org:8443", 200, false},
        {"POST", "/Client/GetTime", "http://game.example.org", 200, false},
        {"POST", "/Client/GetTime", "null", 200, false},
        {"POST", "/Client/GetUserData", GameOrigin, 401, true},
        {"GET", "/Client/GetTime", GameOrigin, 405, true},
        {"OPTIONS", "/Client/GetTime", GameOrigin, 204, true},
        {"OPTIONS", "/Client/LoginWithAndroidDeviceID", LocalOrigin, 204, true},
        {"OPTIONS", "/CloudScript/ExecuteFunction", GameOrigin, 204, true},
        {"OPTIONS", "/Client/GetTime", "https://evil.example.org", 403, false},
        {"OPTIONS", "/Client/GetTime", "null", 403, false},
        {"OPTIONS", "/Client/GetTime", "", 405, false},
        {"POST", "/no-such-path", GameOrigin, 404, false},
    };
    HttpTestClient client(server_.Port());
    for (const CorsCase& call : cases) {
        SCOPED_TRACE(call.method + " " + call.path + " from '" + call.origin + "'");
        const auto answer = client.AnswerTo(CorsRequest(call.method, call.path, call.origin));
        EXPECT_EQ(answer.result_int(), call.status) << answer.body();
        // A refused origin does not stop a plain POST, which is still answered with 200; the
        // missing headers are what makes the browser keep the answer from the page.
        if (!call.allowed) {
            EXPECT_FALSE(HasCorsHeader(answer));
            continue;
        }
        EXPECT_EQ(answer["Access-Control-Allow-Origin"], call.origin);
        EXPECT_EQ(answer["Vary"], "Origin");
        const bool preflight = call.method == "OPTIONS";
        // A header that is absent reads as an empty string, so "" here demands that an ordinary
        // answer does not carry it.
        EXPECT_EQ(answer["Access-Control-Allow-Methods"], preflight ? "POST, GET, OPTIONS" : "");
        EXPECT_EQ(answer["Access-Control-Allow-Headers"],
                  preflight ? "Content-Type, X-Authorization" : "");
        EXPECT_EQ(answer["Access-Control-Max-Age"], preflight ? "600" : "");
        if (preflight) {
            EXPECT_EQ(answer.body(), "");
            // HTTP forbids Content-Length on a 204, even with the value 0, so the field itself
            // must be absent.
            EXPECT_EQ(answer.count(http::field::content_length), 0u);
        }
    }
}

// A granted preflight has an empty body; a refused one explains itself in JSON, with the error
// fields checked here.
TEST_F(HttpCrossOriginTest, ARefusedPreflightIsTheServicesOwnError) {
    HttpTestClient client(server_.Port());
    const auto answer =
        client.AnswerTo(CorsRequest("OPTIONS", "/Client/GetTime", "https://evil.example.org"));
    const nlohmann::json body = nlohmann::json::parse(answer.body(), nullptr, false);
    EXPECT_EQ(answer.result_int(), 403u);
    EXPECT_EQ(answer[http::field::content_type], "application/json");
    EXPECT_EQ(body.value("error", ""), "NotAuthorized") << answer.body();
    EXPECT_EQ(body.value("errorCode", 0), 1089) << answer.body();
}

// Out of the box no other site's page may call: the answers carry tickets.
TEST(CloudServeCors, NoOriginIsAllowedByDefault) {
    // No settings are passed, so this is the server's default behaviour.
    HttpTestServer server;
    HttpTestClient client(server.Port());
    for (const std::string method : {"POST", "OPTIONS"}) {
        SCOPED_TRACE(method);
        ASSERT_TRUE(client.Send(CorsRequest(method, "/Client/GetTime", GameOrigin)));
        const std::optional<HttpTestClient::Response> answer = client.Read();
        ASSERT_TRUE(answer.has_value());
        // The POST is served as to a caller that is no browser, while the preflight, which asks
        // for permission, is refused.
        EXPECT_EQ(answer->result_int(), method == "POST" ? 200u : 403u);
        EXPECT_FALSE(HasCorsHeader(*answer));
    }
}

// The json text is the bare value of corsOrigins, so a case can also hold something that is not a
// list.
struct OriginsCase {
    std::string json;
    bool accepted;
};

// An origin a browser could never send would never match: the operator
// hears of the mistake instead of a page that quietly cannot call.
TEST(CloudSettingsCors, TakesOnlyOriginsABrowserSends) {
    // A browser sends scheme, lower-case host and perhaps a port, with no path and not even a
    // final slash, and the accepted entries have just that form. One wrong entry, such as the
    // number 7, refuses the whole list, and a lone string is not taken for a list of one.
    const OriginsCase cases[] = {
        {R"([])", true},
        {R"(["https://game.example.org"])", true},
        {R"(["http://localhost:8080", "https://192.168.1.20:8443", "http://[::1]:8080"])", true},
        {R"(["*"])", false},
        {R"(["https://game.example.org/"])", false},
        {R"(["https://game.example.org/play"])", false},
        {R"(["game.example.org"])", false},
        {R"(["https://Game.example.org"])", false},
        {R"(["https://"])", false},
        {R"(["https://:8080"])", false},
        {R"(["null"])", false},
        {R"(["ftp://game.example.org"])", false},
        {R"(["https://game.example.org", 7])", false},
        {R"("https://game.example.org")", false},
    };
    for (const OriginsCase& origins : cases) {
        SCOPED_TRACE(origins.json);
        CloudSettings settings;
        // A marker from before the call: an accepted list must replace it, even the empty one, and
        // a refused list must leave it in place.
        settings.corsOrigins = {"kept"};
        std::string error;
        const bool read =
            CloudSettings::Parse(R"({"corsOrigins": )" + origins.json + "}", settings, error);
        EXPECT_EQ(read, origins.accepted) << error;
        if (read) {
            // The vector converts to a JSON array for the comparison, so the origins must keep
            // their spelling and their order.
            EXPECT_EQ(settings.corsOrigins, nlohmann::json::parse(origins.json));
        } else {
            EXPECT_NE(error.find("corsOrigins"), std::string::npos) << error;
            EXPECT_EQ(settings.corsOrigins, std::vector<std::string>{"kept"});
        }
    }
}

}  // namespace
}  // namespace paigow::cloud::test
