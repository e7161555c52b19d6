#include <gtest/gtest.h>

#include <boost/asio/ip/address_v4.hpp>
#include <future>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "cloud/HttpFakeService.h"
#include "cloud/HttpTestClient.h"
#include "cloud/http/HttpServer.h"

namespace paigow::cloud::test {
namespace {

using namespace std::chrono_literals;
namespace http = boost::beast::http;

constexpr std::size_t MaxBody = 4096;
constexpr std::size_t MaxHeader = 4096;

std::string Post(std::string_view path, std::string_view body, std::string_view headers = "") {
    return "POST " + std::string(path) + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + std::string(headers) +
           "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + std::string(body);
}

int ErrorCodeOf(const std::string& body) {
    const nlohmann::json envelope = nlohmann::json::parse(body, nullptr, false);
    return envelope.is_object() && envelope.contains("code") ? envelope["code"].get<int>() : -1;
}

// The HTTP server in this process, on the fake service, so that a test sees
// exactly what reaches the service.
class HttpServerTest : public ::testing::Test {
protected:
    // By default longer than any wait of the test client: a connection the
    // server closes is closed for what the test checks, never for its time.
    explicit HttpServerTest(std::chrono::milliseconds requestTimeout = 1h)
        : server_(std::make_unique<HttpServer>(
              service_, HttpLimits{MaxBody, MaxHeader, requestTimeout}, log_)) {
        std::string error;
        if (!server_->Start({boost::asio::ip::address_v4::loopback(), 0}, 3, error))
            throw std::runtime_error(error);
    }

    unsigned short Port() const { return server_->LocalEndpoint().port(); }

    // What the server logged; it must have stopped writing.
    std::string StoppedLog() {
        server_->Stop();
        return log_.str();
    }

    HttpFakeService service_;
    std::ostringstream log_;
    std::unique_ptr<HttpServer> server_;
};

struct ForwardCase {
    std::string target;
    std::string path;
};

class HttpServerForwards : public HttpServerTest,
                           public ::testing::WithParamInterface<ForwardCase> {};

TEST_P(HttpServerForwards, EveryPartOfTheCallTheServiceReads) {
    HttpTestClient client(Port());
    ASSERT_TRUE(client.Send(Post(GetParam().target, R"({"Keys":["SaveData"]})",
                                 "X-Authorization: ticket-1\r\nX-Operator-Key: key-2\r\n")));
    const auto answer = client.Read();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->result_int(), 200u);
    const std::vector<CloudRequest> seen = service_.Requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].path, GetParam().path);
    EXPECT_EQ(seen[0].body, R"({"Keys":["SaveData"]})");
    EXPECT_EQ(seen[0].authorization, "ticket-1");
    EXPECT_EQ(seen[0].operatorKey, "key-2");
    EXPECT_EQ(seen[0].peer, "127.0.0.1");
}

INSTANTIATE_TEST_SUITE_P(
    Paths, HttpServerForwards,
    ::testing::Values(ForwardCase{"/Client/GetUserData", "/Client/GetUserData"},
                      ForwardCase{"/Client/NoSuchCall", "/Client/NoSuchCall"},
                      ForwardCase{"/CloudScript/ExecuteFunction", "/CloudScript/ExecuteFunction"},
                      ForwardCase{"/Operator/gift", "/Operator/gift"},
                      ForwardCase{"/Client/GetUserData?sdk=1", "/Client/GetUserData"}));

TEST_F(HttpServerTest, LeavesAbsentHeadersEmpty) {
    HttpTestClient client(Port());
    ASSERT_TRUE(client.Call({"/Client/LoginWithAndroidDeviceID", "{}", "", "", ""}));
    ASSERT_EQ(service_.Requests().size(), 1u);
    EXPECT_EQ(service_.Requests()[0].authorization, "");
    EXPECT_EQ(service_.Requests()[0].operatorKey, "");
}

class HttpServerAnswers : public HttpServerTest,
                          public ::testing::WithParamInterface<CloudResponse> {};

TEST_P(HttpServerAnswers, WithTheServiceStatusBodyAndRetryAfter) {
    service_.AnswerWith(GetParam());
    HttpTestClient client(Port());
    ASSERT_TRUE(client.Send(Post("/Client/GetTitleData", "{}")));
    const auto answer = client.Read();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->result_int(), static_cast<unsigned>(GetParam().status));
    EXPECT_EQ(answer->body(), GetParam().body);
    EXPECT_EQ((*answer)[http::field::content_type], "application/json");
    const auto retry = answer->find(http::field::retry_after);
    if (GetParam().retryAfterSeconds) {
        ASSERT_NE(retry, answer->end());
        EXPECT_EQ(retry->value(), std::to_string(*GetParam().retryAfterSeconds));
    } else {
        EXPECT_EQ(retry, answer->end());
    }
    EXPECT_TRUE(answer->keep_alive());
}

INSTANTIATE_TEST_SUITE_P(
    Responses, HttpServerAnswers,
    ::testing::Values(CloudResponse{200, R"({"code":200,"status":"OK","data":{}})", std::nullopt},
                      CloudResponse{401, R"({"code":401,"error":"NotAuthenticated"})",
                                    std::nullopt},
                      CloudResponse{429, R"({"code":429,"retryAfterSeconds":7})", 7},
                      CloudResponse{500, R"({"code":500})", std::nullopt}));

TEST_F(HttpServerTest, AnswersPipelinedCallsInOrderOnOneConnection) {
    HttpTestClient client(Port());
    std::string calls;
    for (int i = 0; i < 5; ++i) calls += Post("/Client/Call" + std::to_string(i), "{}");
    ASSERT_TRUE(client.Send(calls));
    for (int i = 0; i < 5; ++i) {
        const auto answer = client.Read();
        ASSERT_TRUE(answer) << i;
        EXPECT_TRUE(answer->keep_alive());
    }
    const std::vector<CloudRequest> seen = service_.Requests();
    ASSERT_EQ(seen.size(), 5u);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(seen[i].path, "/Client/Call" + std::to_string(i));
    // The connection is still there for the next call.
    ASSERT_TRUE(client.Call({"/Client/Next", "{}", "", "", ""}));
}

TEST_F(HttpServerTest, ClosesAfterAnsweringAClientThatAsksForIt) {
    HttpTestClient client(Port());
    ASSERT_TRUE(client.Send(Post("/Client/Last", "{}", "Connection: close\r\n")));
    const auto answer = client.Read();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->result_int(), 200u);
    EXPECT_FALSE(answer->keep_alive());
    EXPECT_TRUE(client.ClosedByServer());
}

TEST_F(HttpServerTest, PassesOnABodyOfExactlyTheLimit) {
    const std::string body(MaxBody, 'x');
    HttpTestClient client(Port());
    const auto answer = client.Call({"/Client/UpdateUserData", body, "", "", ""});
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200);
    ASSERT_EQ(service_.Requests().size(), 1u);
    EXPECT_EQ(service_.Requests()[0].body, body);
}

struct RefusalCase {
    std::string name;
    std::string raw;
    int status;
};

std::string Chunked(std::size_t chunks, std::size_t chunkSize) {
    std::string raw =
        "POST /Client/UpdateUserData HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n";
    char size[16];
    std::snprintf(size, sizeof size, "%zx\r\n", chunkSize);
    for (std::size_t i = 0; i < chunks; ++i) raw += size + std::string(chunkSize, 'x') + "\r\n";
    return raw;
}

std::string ManyHeaders(int count) {
    std::string headers;
    for (int i = 0; i < count; ++i) headers += "X-Flood-" + std::to_string(i) + ": v\r\n";
    return headers;
}

class HttpServerRefuses : public HttpServerTest,
                          public ::testing::WithParamInterface<RefusalCase> {};

// Never passed on, and the connection closed.
TEST_P(HttpServerRefuses, WithTheErrorEnvelopeAndCloses) {
    HttpTestClient client(Port());
    ASSERT_TRUE(client.Send(GetParam().raw));
    const auto answer = client.Read();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->result_int(), static_cast<unsigned>(GetParam().status));
    EXPECT_EQ(ErrorCodeOf(answer->body()), GetParam().status) << answer->body();
    EXPECT_EQ((*answer)[http::field::content_type], "application/json");
    EXPECT_FALSE(answer->keep_alive());
    EXPECT_TRUE(client.ClosedByServer());
    EXPECT_TRUE(service_.Requests().empty());
}

// The bodies over the limit are never sent whole: the answer comes while
// the client still owes most of what it announced.
INSTANTIATE_TEST_SUITE_P(
    Requests, HttpServerRefuses,
    ::testing::Values(
        RefusalCase{"AnnouncedBodyOverTheLimit",
                    "POST /Client/UpdateUserData HTTP/1.1\r\nHost: x\r\n"
                    "Content-Length: 1073741824\r\n\r\n" +
                        std::string(2048, 'x'),
                    413},
        RefusalCase{"AnnouncedBodyOverTheLimitAwaitingLeave",
                    "POST /Client/UpdateUserData HTTP/1.1\r\nHost: x\r\nExpect: 100-continue\r\n"
                    "Content-Length: 4097\r\n\r\n",
                    413},
        RefusalCase{"OneChunkOverTheLimit", Chunked(1, MaxBody + 1), 413},
        RefusalCase{"SmallChunksAddingUpOverTheLimit", Chunked(MaxBody / 64 + 1, 64), 413},
        RefusalCase{"ManyHeaders", Post("/Client/GetUserData", "{}", ManyHeaders(2000)), 431},
        RefusalCase{"OneLongHeader",
                    Post("/Client/GetUserData", "{}",
                         "X-Authorization: " + std::string(64 * 1024, 't') + "\r\n"),
                    431},
        RefusalCase{"LongTarget", Post("/Client/" + std::string(64 * 1024, 'a'), "{}"), 431},
        RefusalCase{"NotHttp", "HELLO THERE\r\n\r\n", 400},
        RefusalCase{"NoVersion", "POST /Client/GetUserData\r\nHost: x\r\n\r\n", 400},
        RefusalCase{"OtherMajorVersion", "POST /Client/GetUserData HTTP/2.0\r\n\r\n", 400},
        RefusalCase{"HeaderWithoutColon", "POST /Client/A HTTP/1.1\r\nHost x\r\n\r\n", 400},
        RefusalCase{"LengthNotANumber",
                    "POST /Client/A HTTP/1.1\r\nHost: x\r\nContent-Length: ten\r\n\r\n", 400},
        RefusalCase{"NegativeLength",
                    "POST /Client/A HTTP/1.1\r\nHost: x\r\nContent-Length: -1\r\n\r\n", 400},
        RefusalCase{"TwoLengths",
                    "POST /Client/A HTTP/1.1\r\nHost: x\r\nContent-Length: 2\r\n"
                    "Content-Length: 3\r\n\r\n{}",
                    400},
        RefusalCase{"BadChunkSize",
                    "POST /Client/A HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n"
                    "zz\r\n{}\r\n0\r\n\r\n",
                    400},
        RefusalCase{"ControlCharacterInTarget", "POST /Client/A\x01 HTTP/1.1\r\nHost: x\r\n\r\n",
                    400}),
    [](const ::testing::TestParamInfo<RefusalCase>& refusal) { return refusal.param.name; });

struct UnservedCase {
    std::string method;
    std::string path;
    int status;
};

class HttpServerDoesNotServe : public HttpServerTest,
                               public ::testing::WithParamInterface<UnservedCase> {};

// Answered by the server itself; the connection goes on serving.
TEST_P(HttpServerDoesNotServe, OtherMethodsOrPaths) {
    HttpTestClient client(Port());
    ASSERT_TRUE(client.Send(GetParam().method + " " + GetParam().path +
                            " HTTP/1.1\r\nHost: x\r\nContent-Length: 2\r\n\r\n{}"));
    const auto answer = client.Read();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->result_int(), static_cast<unsigned>(GetParam().status));
    EXPECT_EQ(ErrorCodeOf(answer->body()), GetParam().status) << answer->body();
    if (GetParam().status == 405) {
        EXPECT_EQ((*answer)[http::field::allow], "POST");
    }
    EXPECT_TRUE(answer->keep_alive());
    ASSERT_TRUE(client.Call({"/Client/After", "{}", "", "", ""}));
    ASSERT_EQ(service_.Requests().size(), 1u);
    EXPECT_EQ(service_.Requests()[0].path, "/Client/After");
}

INSTANTIATE_TEST_SUITE_P(
    Requests, HttpServerDoesNotServe,
    ::testing::Values(UnservedCase{"GET", "/Client/GetUserData", 405},
                      UnservedCase{"PUT", "/Client/UpdateUserData", 405},
                      UnservedCase{"DELETE", "/Operator/delete", 405},
                      UnservedCase{"PATCH", "/CloudScript/ExecuteFunction", 405},
                      UnservedCase{"OPTIONS", "/Client/GetUserData", 405},
                      UnservedCase{"BREW", "/Client/GetUserData", 405},
                      UnservedCase{"POST", "/", 404}, UnservedCase{"POST", "/Client/", 404},
                      UnservedCase{"POST", "/Client", 404},
                      UnservedCase{"POST", "/client/GetUserData", 404},
                      UnservedCase{"POST", "/CloudScript/Other", 404},
                      UnservedCase{"POST", "/Admin/gift", 404},
                      UnservedCase{"GET", "/favicon.ico", 404}));

TEST_F(HttpServerTest, SendsTheBodyAfterLeaveToSendIt) {
    HttpTestClient client(Port());
    ASSERT_TRUE(
        client.Send("POST /Client/UpdateUserData HTTP/1.1\r\nHost: x\r\n"
                    "Expect: 100-continue\r\nContent-Length: 2\r\n\r\n"));
    const auto leave = client.Read();
    ASSERT_TRUE(leave);
    EXPECT_EQ(leave->result_int(), 100u);
    ASSERT_TRUE(client.Send("{}"));
    const auto answer = client.Read();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->result_int(), 200u);
    ASSERT_EQ(service_.Requests().size(), 1u);
    EXPECT_EQ(service_.Requests()[0].body, "{}");
}

TEST_F(HttpServerTest, ASlowClientDoesNotHoldUpOthers) {
    const std::string request = Post("/Client/Slow", "{}");
    HttpTestClient slow(Port());
    ASSERT_TRUE(slow.Send(request.substr(0, 20)));
    HttpTestClient quick(Port());
    for (int i = 0; i < 20; ++i) {
        const auto answer = quick.Call({"/Client/Quick", "{}", "", "", ""});
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 200);
    }
    // The slow client was waited for, not dropped.
    ASSERT_TRUE(slow.Send(request.substr(20)));
    const auto answer = slow.Read();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->result_int(), 200u);
}

TEST_F(HttpServerTest, KeepsTicketsKeysAndBodiesOutOfTheLog) {
    HttpTestClient client(Port());
    ASSERT_TRUE(
        client.Call({"/Client/LoginWithAndroidDeviceID?ticket=query-secret",
                     R"({"AndroidDeviceId":"device-secret"})", "ticket-secret", "key-secret", ""}));
    ASSERT_TRUE(client.Call({"/Client/ticket=path%20secret", "{}", "", "", ""}));
    const std::string log = StoppedLog();
    EXPECT_NE(log.find("POST /Client/LoginWithAndroidDeviceID 200 "), std::string::npos) << log;
    for (const char* secret :
         {"query-secret", "device-secret", "ticket-secret", "key-secret", "path%20secret"})
        EXPECT_EQ(log.find(secret), std::string::npos) << secret << " in\n" << log;
}

TEST_F(HttpServerTest, StopFinishesTheCallInFlightAndClosesIdleConnections) {
    HttpTestClient idle(Port());
    ASSERT_TRUE(idle.Call({"/Client/Earlier", "{}", "", "", ""}));
    service_.Hold();
    auto inFlight = std::async(std::launch::async, [this] {
        HttpTestClient busy(Port());
        const auto answer = busy.Call({"/Client/InFlight", "{}", "", "", ""});
        return answer && answer->status == 200 && busy.ClosedByServer();
    });
    service_.WaitUntilHandling();
    auto stopped = std::async(std::launch::async, [this] { server_->Stop(); });
    EXPECT_TRUE(idle.ClosedByServer());
    service_.Release();
    EXPECT_TRUE(inFlight.get());
    stopped.get();
    HttpTestClient late(Port());
    EXPECT_FALSE(late.Call({"/Client/Late", "{}", "", "", ""}));
}

class HttpServerTimesOut : public HttpServerTest {
protected:
    HttpServerTimesOut() : HttpServerTest(200ms) {}
};

TEST_F(HttpServerTimesOut, AClientThatStopsHalfwayThroughARequest) {
    HttpTestClient client(Port());
    ASSERT_TRUE(client.Send("POST /Client/GetUserData HTTP/1.1\r\nHost: x\r\nContent-Le"));
    EXPECT_TRUE(client.ClosedByServer());
    EXPECT_TRUE(service_.Requests().empty());
}

TEST_F(HttpServerTimesOut, AKeptAliveConnectionLeftSilent) {
    HttpTestClient client(Port());
    ASSERT_TRUE(client.Call({"/Client/GetUserData", "{}", "", "", ""}));
    EXPECT_TRUE(client.ClosedByServer());
}

}  // namespace
}  // namespace paigow::cloud::test
