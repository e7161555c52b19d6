/*
 * Tests HttpServer over TLS inside the test process, with a fake service behind it that records
 * the requests it gets. The fixture loads a certificate, starts the server on a free loopback port
 * and offers a client that trusts the test CA. The tests check that calls arrive whole, that the
 * size limits still hold, and that a client which fails or never finishes the handshake gets
 * nothing through to the service. The handshake cases build their own server, since each needs its
 * own certificate.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <openssl/ssl.h>

#include <boost/asio/ip/address_v4.hpp>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <string>

#include "cloud/HttpFakeService.h"
#include "cloud/HttpTestClient.h"
#include "cloud/HttpsCertificates.h"
#include "cloud/http/HttpServer.h"
#include "cloud/http/TlsContext.h"

namespace paigow::cloud::test {
namespace {

using namespace std::chrono_literals;
using ::testing::HasSubstr;

// Small limits, so that a request can break them without sending much.
constexpr std::size_t MaxBody = 4096;
constexpr std::size_t MaxHeader = 4096;

// A function and not a constant, so that the certificates are made at first use and not while the
// program starts.
const HttpsCertificates& Certificates() {
    return HttpsCertificates::Shared();
}

// Turns the error text into an exception, which lets the fixture load the context in its
// initialiser list.
std::unique_ptr<TlsContext> LoadTls(const std::filesystem::path& certificate,
                                    const std::filesystem::path& key) {
    std::string error;
    std::unique_ptr<TlsContext> tls = TlsContext::Load(certificate, key, error);
    if (!tls) throw std::runtime_error(error);
    return tls;
}

// `headers` goes in as it is, so each header in it must end with its own "\r\n". The length is
// counted from the body: "{}" gives `Content-Length: 2`.
std::string Post(std::string_view path, std::string_view body, std::string_view headers = "") {
    return "POST " + std::string(path) + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + std::string(headers) +
           "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + std::string(body);
}

// The server in this process over TLS, on the fake service.
class HttpsServerTest : public ::testing::Test {
protected:
    // The default of an hour keeps the handshake timeout out of the other tests. The certificate
    // and key must belong together, or LoadTls throws and the test fails before it begins.
    explicit HttpsServerTest(std::chrono::milliseconds handshakeTimeout = 1h,
                             std::filesystem::path certificate = Certificates().ServerCertificate(),
                             std::filesystem::path key = Certificates().ServerKey())
        : tls_(LoadTls(certificate, key)) {
        HttpLimits limits{MaxBody, MaxHeader, 1h};
        limits.handshakeTimeout = handshakeTimeout;
        server_ = std::make_unique<HttpServer>(service_, limits, log_, std::vector<SidePage*>{},
                                               tls_.get());
        std::string error;
        // Port 0 lets the system choose a free port, which Port() then reads back from the running
        // server.
        if (!server_->Start({boost::asio::ip::address_v4::loopback(), 0}, 2, error))
            throw std::runtime_error(error);
    }

    unsigned short Port() const { return server_->LocalEndpoint().port(); }
    HttpTestClient TrustingClient() const { return HttpTestClient(Port(), {Certificates().Ca()}); }

    // The order matters: server_ is declared last and so destroyed first, while the service, the
    // log and the TLS context it was given still exist.
    HttpFakeService service_;
    std::ostringstream log_;
    std::unique_ptr<TlsContext> tls_;
    std::unique_ptr<HttpServer> server_;
};

TEST_F(HttpsServerTest, ForwardsEveryPartOfACallOnAKeptAliveConnection) {
    HttpTestClient client = TrustingClient();
    // Three calls through one client, so the later ones also go through.
    for (int i = 0; i < 3; ++i) {
        const auto answer = client.Call(
            {"/Client/GetUserData", R"({"Keys":["SaveData"]})", "ticket-1", "key-2", ""});
        ASSERT_TRUE(answer) << client.ConnectError();
        EXPECT_EQ(answer->status, 200);
    }
    // The service's own record shows what came through TLS: path, body, both credentials and the
    // peer address, each in its place.
    const std::vector<CloudRequest> seen = service_.Requests();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].path, "/Client/GetUserData");
    EXPECT_EQ(seen[0].body, R"({"Keys":["SaveData"]})");
    EXPECT_EQ(seen[0].authorization, "ticket-1");
    EXPECT_EQ(seen[0].operatorKey, "key-2");
    EXPECT_EQ(seen[0].peer, "127.0.0.1");
}

struct RefusalCase {
    std::string name;
    std::string raw;
    unsigned status;
};

// WithParamInterface adds only the parameter; TestWithParam would bring in a second
// ::testing::Test beside the one the fixture already has.
class HttpsServerRefuses : public HttpsServerTest,
                           public ::testing::WithParamInterface<RefusalCase> {};

// The limits of plain HTTP hold inside TLS as well.
TEST_P(HttpsServerRefuses, WhatPlainHttpRefuses) {
    HttpTestClient client = TrustingClient();
    ASSERT_TRUE(client.Send(GetParam().raw)) << client.ConnectError();
    const auto answer = client.Read();
    // The server must still answer, announce that it will close, and then do so, all without
    // calling the service.
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->result_int(), GetParam().status);
    EXPECT_FALSE(answer->keep_alive());
    EXPECT_TRUE(client.ClosedByServer());
    EXPECT_TRUE(service_.Requests().empty());
}

// The first case announces 1073741824 bytes but sends only 2048, fewer than the 4096 allowed, so
// the refusal has to come from the announced length. The second sends a header value of 65536
// bytes against a limit of 4096.
INSTANTIATE_TEST_SUITE_P(
    Requests, HttpsServerRefuses,
    ::testing::Values(RefusalCase{"AnnouncedBodyOverTheLimit",
                                  "POST /Client/UpdateUserData HTTP/1.1\r\nHost: x\r\n"
                                  "Content-Length: 1073741824\r\n\r\n" +
                                      std::string(2048, 'x'),
                                  413},
                      RefusalCase{"OneLongHeader",
                                  Post("/Client/GetUserData", "{}",
                                       "X-Authorization: " + std::string(64 * 1024, 't') + "\r\n"),
                                  431},
                      RefusalCase{"NotHttp", "HELLO THERE\r\n\r\n", 400}),
    [](const ::testing::TestParamInfo<RefusalCase>& refusal) { return refusal.param.name; });

// Files are named by their accessor, so that the certificates are made
// only when a case runs.
using CertificateFile = std::filesystem::path (HttpsCertificates::*)() const;

// One handshake that must fail: what the server holds, what the client trusts, and how new a
// protocol it offers.
struct DistrustCase {
    std::string name;
    CertificateFile certificate;
    CertificateFile key;
    CertificateFile trustedCa;
    // The newest protocol the client offers; 0: any.
    int maxVersion;
    // What the client's handshake fails with.
    std::string error;
};

void PrintTo(const DistrustCase& distrust, std::ostream* out) {
    *out << distrust.name;
}

class HttpsHandshake : public ::testing::TestWithParam<DistrustCase> {};

TEST_P(HttpsHandshake, FailsAndNothingReachesTheService) {
    const DistrustCase& distrust = GetParam();
    HttpFakeService service;
    std::ostringstream log;
    // The accessors are called here, inside the running test, and the first call makes the
    // certificates.
    const std::unique_ptr<TlsContext> tls =
        LoadTls((Certificates().*distrust.certificate)(), (Certificates().*distrust.key)());
    HttpServer server(service, HttpLimits{}, log, {}, tls.get());
    std::string error;
    ASSERT_TRUE(server.Start({boost::asio::ip::address_v4::loopback(), 0}, 2, error)) << error;
    HttpTestClient refused(server.LocalEndpoint().port(),
                           {(Certificates().*distrust.trustedCa)(), distrust.maxVersion});
    // The call gives no answer, and ConnectError tells why, so a failure for some other reason
    // does not pass.
    EXPECT_FALSE(refused.Call({"/Client/GetTime", "{}", "", "", ""}));
    EXPECT_THAT(refused.ConnectError(), HasSubstr(distrust.error));
    EXPECT_TRUE(service.Requests().empty());
}

// In the first case the server is in order and the client trusts the wrong CA. In the second the
// certificate names the right address, but the trusted CA did not sign it. In the third the trust
// is right and only the protocol version is too old.
INSTANTIATE_TEST_SUITE_P(
    Clients, HttpsHandshake,
    ::testing::Values(
        // The client does not trust the server.
        DistrustCase{"SignedByAnotherCa", &HttpsCertificates::ServerCertificate,
                     &HttpsCertificates::ServerKey, &HttpsCertificates::OtherCa, 0,
                     "certificate verify failed"},
        DistrustCase{"SelfSigned", &HttpsCertificates::SelfSigned,
                     &HttpsCertificates::SelfSignedKey, &HttpsCertificates::Ca, 0,
                     "certificate verify failed"},
        // The server does not speak what the client offers.
        DistrustCase{"OlderThanTls12", &HttpsCertificates::ServerCertificate,
                     &HttpsCertificates::ServerKey, &HttpsCertificates::Ca, TLS1_1_VERSION,
                     "protocol version"}),
    [](const ::testing::TestParamInfo<DistrustCase>& distrust) { return distrust.param.name; });

class HttpsServerTimesOut : public HttpsServerTest {
protected:
    HttpsServerTimesOut() : HttpsServerTest(200ms) {}
};

// The request timeout is an hour here: only the handshake's own can close.
TEST_F(HttpsServerTimesOut, AClientThatNeverFinishesItsHandshake) {
    // One client sends nothing, the other the first five bytes of a TLS record and no more. The
    // length is given because the last byte is zero and would otherwise be lost.
    for (const std::string& sent : {std::string(), std::string("\x16\x03\x01\x02\x00", 5)}) {
        // Made without TLS settings, so the bytes go out as they are.
        HttpTestClient silent(Port());
        ASSERT_TRUE(silent.Send(sent));
        EXPECT_TRUE(silent.ClosedByServer()) << sent.size() << " bytes sent";
    }
}

TEST_F(HttpsServerTest, ClosesAClientThatSpeaksPlainHttpWithoutPassingItOn) {
    // The plain request arrives where a handshake is expected. The handshake timeout is an hour in
    // this fixture, so it cannot be what ends the connection.
    HttpTestClient plain(Port());
    ASSERT_TRUE(plain.Send(Post("/Client/GetTime", "{}")));
    EXPECT_FALSE(plain.Read());
    EXPECT_TRUE(service_.Requests().empty());
}

}  // namespace
}  // namespace paigow::cloud::test
