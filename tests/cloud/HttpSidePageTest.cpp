/*
 * Runs an HttpServer in the test's own process, with three scripted pages and a fake service
 * behind it, and talks to it over real loopback connections. A test sets what a page answers,
 * sends raw request bytes, and compares the reply with the expected one and sometimes with what
 * the page recorded. The server calls the pages while the test scripts and reads them, so the page
 * state that changes is kept behind a mutex. Log checks stop the server first and therefore come
 * last in their tests.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <boost/asio/ip/address_v4.hpp>
#include <functional>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "cloud/HttpFakeService.h"
#include "cloud/HttpTestClient.h"
#include "cloud/http/HttpServer.h"
#include "cloud/http/SidePage.h"

namespace paigow::cloud::test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
namespace http = boost::beast::http;

// A page that owns the paths its rule accepts, keeps what it was asked and
// answers with a set answer, or throws.
class RecordingPage : public SidePage {
public:
    using Rule = std::function<bool(std::string_view path)>;

    // The name becomes the body of the default answer, so a page nobody scripted can be told from
    // the others by its reply. The status stays at Answer's own default, which the route tests
    // expect to be 200.
    RecordingPage(std::string name, Rule owns) : owns_(std::move(owns)) {
        answer_.body = std::move(name);
    }

    // Needs no lock, because the rule is set at construction and not changed afterwards.
    bool Owns(std::string_view path) const override { return owns_(path); }
    // The request is recorded before the throw, so a failing call also shows up in Asked. The
    // exception text carries the full target, query string included, which lets a test check that
    // the server keeps that text out of its log.
    Answer Handle(const Request& request) override {
        const std::lock_guard lock(mutex_);
        asked_.push_back(request);
        if (throws_) throw std::runtime_error("the page broke on " + request.target);
        return answer_;
    }

    // Replaces the whole answer, the body with the page's name included, for all later requests.
    void AnswerWith(Answer answer) {
        const std::lock_guard lock(mutex_);
        answer_ = std::move(answer);
    }
    // There is no way back: from here on each request to this page throws.
    void Throw() {
        const std::lock_guard lock(mutex_);
        throws_ = true;
    }
    // Hands out a copy made under the lock, so a test can inspect it while the server may still be
    // adding requests.
    std::vector<Request> Asked() const {
        const std::lock_guard lock(mutex_);
        return asked_;
    }

private:
    Rule owns_;
    // Guards the three fields below; mutable so that the const Asked can lock it.
    mutable std::mutex mutex_;
    std::vector<Request> asked_;
    Answer answer_;
    bool throws_ = false;
};

// The path is captured by value because the rule outlives this call. The rule expects a path
// without its query: "/check?access_key=k" is the check page's only if the server cuts it at the
// question mark before asking.
RecordingPage::Rule Exactly(std::string path) {
    return [path](std::string_view asked) { return asked == path; };
}

// Under("/auth/") accepts "/auth/apple/start" but not "/auth", which lacks the closing slash.
RecordingPage::Rule Under(std::string prefix) {
    return [prefix](std::string_view asked) { return asked.starts_with(prefix); };
}

// The length of 2 counts the two bytes of "{}" and must change with the body, or the server would
// misjudge where the request ends. The body goes out with every method, GET and DELETE included.
std::string RawRequest(std::string_view method, std::string_view target) {
    return std::string(method) + " " + std::string(target) +
           " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 2\r\n\r\n{}";
}

// Parsing is told not to throw: text that is not JSON gives a discarded value, which is no object,
// and so ends as -1 like an envelope without a code.
int SidePageErrorCode(const std::string& body) {
    const nlohmann::json envelope = nlohmann::json::parse(body, nullptr, false);
    return envelope.is_object() && envelope.contains("code") ? envelope["code"].get<int>() : -1;
}

// The server in this process with three pages, asked in this order, and
// the fake service behind it.
class HttpSidePageTest : public ::testing::Test {
protected:
    // The order of the pages matters: "/auth/revoke" also fits the sign-in page's prefix, so the
    // revoke page has to be asked first. Port 0 lets the system pick a free port, so tests running
    // side by side do not collide.
    HttpSidePageTest()
        : server_(std::make_unique<HttpServer>(
              service_, HttpLimits{}, log_, std::vector<SidePage*>{&revoke_, &check_, &signIn_})) {
        std::string error;
        if (!server_->Start({boost::asio::ip::address_v4::loopback(), 0}, 2, error))
            throw std::runtime_error(error);
    }

    // The real port is known only once Start has bound it, since the fixture asked for port 0.
    unsigned short Port() const { return server_->LocalEndpoint().port(); }
    // The log is a plain string stream that the server writes to, so it is read only after the
    // stop. No request can follow this call.
    std::string StoppedLog() {
        server_->Stop();
        return log_.str();
    }
    HttpFakeService service_;
    RecordingPage revoke_{"revoke", Exactly("/auth/revoke")};
    RecordingPage check_{"check", Exactly("/check")};
    RecordingPage signIn_{"sign-in", Under("/auth/")};
    std::ostringstream log_;
    // Declared last, so it is built after the service, the pages and the log it uses, and
    // destroyed before them.
    std::unique_ptr<HttpServer> server_;
};

TEST_F(HttpSidePageTest, ThePageReadsTheWholeRequestAndWritesItsAnswer) {
    check_.AnswerWith({401, "application/json; charset=utf-8", {{"X-Quota", "0"}}, R"({"no":1})"});
    HttpTestClient client(Port());
    const auto answer = client.AnswerTo(
        "POST /check?access_key=0123456789abcdef0123456789abcdef&output=json HTTP/1.1\r\n"
        "Host: 127.0.0.1\r\nX-Client: Game\r\nContent-Length: 5\r\n\r\nhello");
    EXPECT_EQ(answer.result_int(), 401u);
    EXPECT_EQ(answer[http::field::content_type], "application/json; charset=utf-8");
    EXPECT_EQ(answer["X-Quota"], "0");
    EXPECT_EQ(answer.body(), R"({"no":1})");

    const std::vector<SidePage::Request> asked = check_.Asked();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].method, "POST");
    EXPECT_EQ(asked[0].target, "/check?access_key=0123456789abcdef0123456789abcdef&output=json");
    // Looked up in another case than it was sent in, since HTTP header names ignore case.
    EXPECT_EQ(asked[0].Header("x-client"), "Game");
    EXPECT_EQ(asked[0].Header("HOST"), "127.0.0.1");
    EXPECT_EQ(asked[0].body, "hello");
    EXPECT_EQ(asked[0].peer, "127.0.0.1");
    // A request a page has answered must not reach the service as well.
    EXPECT_TRUE(service_.Requests().empty());

    // The query string, with its key, stays out of the log.
    const std::string log = StoppedLog();
    EXPECT_THAT(log, HasSubstr("POST /check 401 "));
    EXPECT_THAT(log, Not(HasSubstr("0123456789abcdef")));
}

TEST_F(HttpSidePageTest, AnAnswerWithoutContentTypeOrBody) {
    // An empty content type means no such header at all, while the length of 0 is still sent, so a
    // client on a kept-alive connection knows where the answer ends.
    revoke_.AnswerWith({200, "", {}, ""});
    HttpTestClient client(Port());
    const auto answer = client.AnswerTo(RawRequest("POST", "/auth/revoke"));
    EXPECT_EQ(answer.result_int(), 200u);
    EXPECT_EQ(answer.body(), "");
    // Uses find because the index operator gives an empty value for a missing header too, and
    // could not tell it from an empty one.
    EXPECT_EQ(answer.find(http::field::content_type), answer.end());
    EXPECT_EQ(answer[http::field::content_length], "0");
}

struct RouteCase {
    std::string method;
    std::string target;
    // The page's name, or the status the server or the service answers with.
    std::string answeredBy;
};

class HttpSidePageRoutes : public HttpSidePageTest,
                           public ::testing::WithParamInterface<RouteCase> {};

// The service's paths are never a page's, and the first page that owns a
// path answers it.
TEST_P(HttpSidePageRoutes, GoToTheServiceTheFirstPageThatOwnsThemOrNowhere) {
    HttpTestClient client(Port());
    const auto answer = client.AnswerTo(RawRequest(GetParam().method, GetParam().target));
    // A 200 alone does not tell a page from the service, so the service must also have seen
    // nothing. "/check" then compares the body "check", while a POST to "/Client/GetUserData"
    // reaches the service and compares the text "200".
    const bool byPage = answer.result_int() == 200 && service_.Requests().empty();
    EXPECT_EQ(byPage ? answer.body() : std::to_string(answer.result_int()), GetParam().answeredBy)
        << answer.body();
}

// "/checkout" and "/auth" each narrowly miss a page's rule and get 404. Pages are asked whatever
// the method, as DELETE on "/check" shows, whereas a service path refuses GET with 405.
INSTANTIATE_TEST_SUITE_P(
    Requests, HttpSidePageRoutes,
    ::testing::Values(RouteCase{"POST", "/auth/revoke", "revoke"},
                      RouteCase{"POST", "/auth/revoke?token=t", "revoke"},
                      RouteCase{"GET", "/auth/apple/start", "sign-in"},
                      RouteCase{"GET", "/check?access_key=k&output=json", "check"},
                      RouteCase{"DELETE", "/check", "check"}, RouteCase{"GET", "/checkout", "404"},
                      RouteCase{"GET", "/auth", "404"},
                      RouteCase{"POST", "/Client/GetUserData", "200"},
                      RouteCase{"GET", "/Client/GetUserData", "405"}));

// Both requests use one client, and AnswerTo expects the connection to stay open, so the 500 must
// not close it.
TEST_F(HttpSidePageTest, AFailingPageIsAnsweredForAndTheConnectionGoesOn) {
    check_.Throw();
    HttpTestClient client(Port());
    const auto failed = client.AnswerTo(RawRequest("GET", "/check?access_key=secret-key"));
    EXPECT_EQ(failed.result_int(), 500u);
    EXPECT_EQ(SidePageErrorCode(failed.body()), 500) << failed.body();
    EXPECT_EQ(client.AnswerTo(RawRequest("POST", "/auth/revoke")).body(), "revoke");
    const std::string log = StoppedLog();
    EXPECT_THAT(log, HasSubstr("a side page failed"));
    EXPECT_THAT(log, Not(HasSubstr("secret-key")));
}

struct UnsendableCase {
    std::string name;
    SidePage::Answer answer;
};

class HttpSidePageUnsendable : public HttpSidePageTest,
                               public ::testing::WithParamInterface<UnsendableCase> {};

// A page may build a header from what the client sent; a header that would
// end the answer's head early, or a status no client can read, is never
// written.
TEST_P(HttpSidePageUnsendable, IsAnsweredAsAFailure) {
    check_.AnswerWith(GetParam().answer);
    HttpTestClient client(Port());
    const auto answer = client.AnswerTo(RawRequest("GET", "/check"));
    EXPECT_EQ(answer.result_int(), 500u);
    // Finding this header would mean that text after a page's line break had been sent as a header
    // of its own.
    EXPECT_EQ(answer.find("Set-Cookie"), answer.end());
    EXPECT_EQ(SidePageErrorCode(answer.body()), 500) << answer.body();
    EXPECT_EQ(client.AnswerTo(RawRequest("POST", "/auth/revoke")).body(), "revoke");
    EXPECT_THAT(StoppedLog(), HasSubstr("a side page answered with"));
}

// Sent unchanged, a length of 99 over the five bytes of "short" would leave the client waiting for
// 94 more. 101 is not a final status, 600 lies past the last status class, and a 204 may not carry
// a body.
INSTANTIATE_TEST_SUITE_P(
    Answers, HttpSidePageUnsendable,
    ::testing::Values(
        UnsendableCase{"LineBreakInAHeader",
                       {302, "text/plain", {{"Location", "/x\r\nSet-Cookie: taken=1"}}, ""}},
        UnsendableCase{"LineBreakInTheContentType",
                       {200, "text/plain\r\nSet-Cookie: taken=1", {}, ""}},
        UnsendableCase{"HeaderNameNotAToken", {200, "text/plain", {{"Set-Cookie: a", "b"}}, ""}},
        UnsendableCase{"OwnLength", {200, "text/plain", {{"content-length", "99"}}, "short"}},
        UnsendableCase{"OwnFraming", {200, "text/plain", {{"Transfer-Encoding", "chunked"}}, ""}},
        UnsendableCase{"OwnConnection", {200, "text/plain", {{"Connection", "close"}}, ""}},
        UnsendableCase{"InterimStatus", {101, "text/plain", {}, ""}},
        UnsendableCase{"StatusOutOfRange", {600, "text/plain", {}, ""}},
        UnsendableCase{"BodyOnNoContent", {204, "text/plain", {}, "body"}}),
    [](const ::testing::TestParamInfo<UnsendableCase>& unsendable) {
        // Becomes part of the test's name, so each case needs a unique name made of letters and
        // digits.
        return unsendable.param.name;
    });

}  // namespace
}  // namespace paigow::cloud::test
