/*
 * Sends malformed input to an HttpServer running on a real CloudService in the test's own process,
 * and expects a 4xx answer to each piece. One test breaks request heads, using a new connection
 * for each; the other logs in and sends well-formed requests with broken bodies, then checks that
 * the account still holds no data. Both draw their cases from a generator with a fixed seed,
 * through helpers that choose what to break and how.
 */
#include <gtest/gtest.h>

#include <array>
#include <boost/asio/ip/address_v4.hpp>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "cloud/CloudService.h"
#include "cloud/HttpTestClient.h"
#include "cloud/http/HttpServer.h"
#include "engine/ScratchDirectory.h"

namespace paigow::cloud::test {
namespace {

using Json = nlohmann::json;
using Random = std::mt19937;

// Fixed, so that with the same standard library a failing case comes back on the next run.
constexpr unsigned Seed = 20240611;
constexpr int Cases = 300;

// The choices must not be empty, or size() - 1 would wrap around to a huge index. The reference
// returned points into choices, which therefore has to outlive it.
template <typename Choices>
const typename Choices::value_type& Pick(const Choices& choices, Random& random) {
    return choices[std::uniform_int_distribution<std::size_t>(0, choices.size() - 1)(random)];
}

// Gives between 1 and most bytes, never none; the cast keeps the low eight bits of each random
// number.
std::string RandomBytes(Random& random, std::size_t most) {
    std::string bytes(std::uniform_int_distribution<std::size_t>(1, most)(random), '\0');
    for (char& byte : bytes) byte = static_cast<char>(random());
    return bytes;
}

// A request head of four parts, at least one of them broken. The request
// carries no ticket and the target is never a call open to anyone with an
// empty body, so even a head the server takes whole earns a refusal.
std::string BrokenHead(Random& random) {
    static const std::array<std::string, 8> methods{"",         "PO ST", "P\x01ST", "POST\t",
                                                    "\xff\xfe", "GET",   "post",    "BREW"};
    static const std::array<std::string, 8> targets{"",
                                                    "Client/GetUserData",
                                                    "/Client/Get UserData",
                                                    "/Client/\x7f",
                                                    "*",
                                                    "http://example.com/Client/GetUserData",
                                                    "/Client/" + std::string(5000, 'A'),
                                                    "/CloudScript/ExecuteFunction/x"};
    static const std::array<std::string, 8> versions{
        "HTTP/1", "HTTP/11", "HTTX/1.1", "HTTP/2.0", "HTTP/1.1 extra", "", "http/1.1", "HTTP/1.x"};
    static const std::array<std::string, 8> headers{"Content-Length: -1",
                                                    "Content-Length: 1e3",
                                                    "Content-Length: 99999999999999999999999",
                                                    "Bad Header: x",
                                                    ": novalue",
                                                    "X-Bad: \x01",
                                                    "Content-Length: 2\r\nContent-Length: 3",
                                                    "Content-Length: 1073741824"};
    // One bit for each part, and never 0, so at least one part is broken. With 5, for example,
    // bits 1 and 4 are set: the method and the version are broken while the target and the header
    // stay good.
    const unsigned broken = std::uniform_int_distribution<unsigned>(1, 15)(random);
    const std::string method = broken & 1 ? Pick(methods, random) : "POST";
    const std::string target = broken & 2 ? Pick(targets, random) : "/Client/GetUserData";
    const std::string version = broken & 4 ? Pick(versions, random) : "HTTP/1.1";
    const std::string header = broken & 8 ? Pick(headers, random) : "Content-Length: 2";
    // The body is two bytes long, which is what the good header announces.
    return method + " " + target + " " + version + "\r\nHost: x\r\n" + header + "\r\n\r\n{}";
}

// A call a player makes: a body it takes, and bodies of the right JSON
// whose fields are of the wrong kind for it.
struct CallShape {
    std::string path;
    std::string valid;
    std::vector<std::string> wrongKinds;
};

const std::vector<CallShape>& Calls() {
    static const std::vector<CallShape> calls{
        {"/Client/UpdateUserData",
         R"({"Data":{"SaveData":"{\"chips\":400000}"}})",
         {R"({"Data":5})", R"({"Data":{"SaveData":7}})", R"({"KeysToRemove":[1,2]})",
          R"({"Data":{"NotAKeyOfTheGame":"x"}})"}},
        {"/Client/GetUserData",
         R"({"Keys":["SaveData","LastSaved"]})",
         {R"({"Keys":"SaveData"})", R"({"Keys":[1]})"}},
        {"/Client/GetTitleData", R"({"Keys":["Segments"]})", {R"({"Keys":{}})"}},
        {"/Client/UpdateUserTitleDisplayName",
         R"({"DisplayName":"Lucky Seven"})",
         {R"({"DisplayName":{}})", R"({"DisplayName":7})", "{}"}},
        {"/CloudScript/ExecuteFunction",
         R"({"FunctionName":"ClaimFreeBonus","FunctionParameter":{}})",
         {R"({"FunctionName":[]})", R"({"FunctionName":"NoSuchFunction"})", "{}"}},
        {"/Client/ValidateGooglePlayPurchase",
         R"({"ReceiptJson":"{}","Signature":"c2ln"})",
         {R"({"ReceiptJson":5})", R"({"ReceiptJson":"{}","Signature":"not a signature"})"}},
        {"/Client/LinkAndroidDeviceID",
         R"({"AndroidDeviceId":"another-device"})",
         {R"({"AndroidDeviceId":5})", "{}"}},
    };
    return calls;
}

// A body the call cannot take: bytes that are not JSON, its body cut short
// or with something after it, nesting far deeper than any body, text that is
// not UTF-8, JSON that is not an object, or fields of the wrong kind.
std::string BrokenBody(const CallShape& call, Random& random) {
    static const std::array<std::string, 3> notObjects{"[1,2,3]", "\"text\"", "null"};
    const std::string& valid = call.valid;
    switch (std::uniform_int_distribution(0, 6)(random)) {
        case 0:
            return RandomBytes(random, 200);
        case 1:
            // The length runs from 1 to one less than the whole, so the body is never empty and
            // never complete: an object without its last brace is not valid JSON. The valid body
            // must have at least two bytes for the range to hold.
            return valid.substr(
                0, std::uniform_int_distribution<std::size_t>(1, valid.size() - 1)(random));
        case 2:
            // The extra brace alone already makes the text invalid, whatever the random bytes
            // after it turn out to be.
            return valid + "}" + RandomBytes(random, 8);
        case 3:
            // Nothing is ever closed, so even a single bracket is invalid; up to 200000 of them
            // would exhaust the stack of a parser that recurses without a limit.
            return std::string(std::uniform_int_distribution(1, 200000)(random), '[');
        case 4:
            // The bytes FF and FE occur nowhere in UTF-8, though the JSON around them is well
            // formed.
            return "{\"Keys\":[\"\xff\xfe\"]}";
        case 5:
            return Pick(notObjects, random);
        // Reached for 6 only. The call must list at least one wrong body, as Pick needs something
        // to choose from.
        default:
            return Pick(call.wrongKinds, random);
    }
}

// The server on the real service, in this process: a fault anywhere on the
// way, in the server or the service, fails the test as a crash or a
// sanitizer report.
class HttpFuzzTest : public ::testing::Test {
protected:
    HttpFuzzTest() {
        CloudSettings settings;
        // High enough that the calls meet the checks under test and not the rate limit.
        settings.requestsPerMinute = 1'000'000;
        std::string error;
        service_ =
            CloudService::Open("sqlite:" + (directory_ / "fuzz.db").string(), settings, error);
        // Thrown because the ASSERT macros of GoogleTest cannot be used in a constructor.
        if (!service_) throw std::runtime_error(error);
        server_ = std::make_unique<HttpServer>(*service_, HttpLimits{settings.maxBodyBytes}, log_);
        // Port 0 lets the system choose a free one, which Port() then reads back from the server.
        if (!server_->Start({boost::asio::ip::address_v4::loopback(), 0}, 3, error))
            throw std::runtime_error(error);
    }

    unsigned short Port() const { return server_->LocalEndpoint().port(); }

    // The order matters: members are destroyed from last to first, so the server goes before the
    // log and the service it refers to, and the directory with the database file goes last.
    testsupport::ScratchDirectory directory_;
    std::unique_ptr<CloudService> service_;
    std::ostringstream log_;
    std::unique_ptr<HttpServer> server_;
};

TEST_F(HttpFuzzTest, EveryBrokenRequestHeadIsRefusedWithAClientError) {
    Random random(Seed);
    for (int i = 0; i < Cases; ++i) {
        const std::string head = BrokenHead(random);
        // A new connection each time, since after a broken head the server cannot tell where the
        // next request would begin.
        HttpTestClient client(Port());
        ASSERT_TRUE(client.Send(head));
        // Tells the server that no more is coming; a head that announces a gigabyte of body would
        // otherwise leave it waiting for the rest.
        client.FinishSending();
        const auto answer = client.Read();
        ASSERT_TRUE(answer) << "no answer to "
                            << Json(head).dump(-1, ' ', false, Json::error_handler_t::replace);
        // Anything from 500 up would mean that the server took the client's mistake for a fault of
        // its own.
        EXPECT_GE(answer->result_int(), 400u) << head;
        EXPECT_LT(answer->result_int(), 500u) << head;
    }
}

TEST_F(HttpFuzzTest, EveryBrokenBodyIsRefusedWithAClientErrorAndChangesNothing) {
    HttpTestClient client(Port());
    const Json login =
        client.Data({"/Client/LoginWithAndroidDeviceID",
                     R"({"AndroidDeviceId":"fuzz","CreateAccount":true})", "", "", ""});
    const std::string ticket = login.is_object() ? login.value("SessionTicket", "") : "";
    // Without a ticket the calls could be refused for the missing login, and the bodies would go
    // untested.
    ASSERT_FALSE(ticket.empty());
    Random random(Seed);
    for (int i = 0; i < Cases; ++i) {
        const CallShape& call = Pick(Calls(), random);
        const std::string& path = call.path;
        const std::string body = BrokenBody(call, random);
        const auto answer = client.Call({path, body, ticket, "", ""});
        // Only the first 200 bytes are shown, as a body can be 200000 long. Bytes that are not
        // UTF-8 are replaced, because dump would otherwise throw on them.
        const std::string shown =
            Json(body.substr(0, 200)).dump(-1, ' ', false, Json::error_handler_t::replace);
        ASSERT_TRUE(answer) << path << " " << shown;
        EXPECT_GE(answer->status, 400) << path << " " << shown << "\n" << answer->body;
        EXPECT_LT(answer->status, 500) << path << " " << shown << "\n" << answer->body;
    }
    const Json data = client.Data({"/Client/GetUserData", "{}", ticket, "", ""});
    ASSERT_TRUE(data.is_object() && data.contains("Data")) << data;
    // An empty object and version 0 show that none of the refused updates was stored, not even in
    // part.
    EXPECT_EQ(data["Data"], Json::object());
    EXPECT_EQ(data.value("DataVersion", -1), 0);
}

}  // namespace
}  // namespace paigow::cloud::test
