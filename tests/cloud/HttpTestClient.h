#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/ssl/ssl_stream.hpp>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "cloud/CloudRequest.h"
#include "cloud/CloudResponse.h"

namespace paigow::cloud::test {

// A game client's side of one kept-alive HTTP connection to a server on
// loopback, one call at a time, plain or over TLS. Every wait has a long
// deadline, a safety net for a server that never answers; none of them is
// what a test checks.
class HttpTestClient {
public:
    using Response = boost::beast::http::response<boost::beast::http::string_body>;

    // How a TLS client checks the server: the certificate must chain to the
    // CA in this file and name 127.0.0.1.
    struct Tls {
        std::filesystem::path trustedCa;
        // The newest protocol the client offers (TLS1_1_VERSION, say); 0:
        // any the library has.
        int maxVersion = 0;
    };

    explicit HttpTestClient(unsigned short port);
    HttpTestClient(unsigned short port, Tls tls);

    // A call as a game sends it: POST with the session ticket and operator
    // key headers when the request has them. Reconnects first when the last
    // answer closed the connection. None when the connection failed.
    std::optional<CloudResponse> Call(const CloudRequest& request);
    // The data of a call answered 200; null for any other answer, or none.
    nlohmann::json Data(const CloudRequest& request);

    // Bytes written as they are, for requests no real client would send.
    bool Send(std::string_view raw);
    // Stops sending; the server sees the end of the request stream.
    void FinishSending();
    // The next answer on the connection; none when it closed first.
    std::optional<Response> Read();
    // Sends raw and reads its answer, after which the connection must still
    // serve (a failed expectation otherwise); throws when none came.
    Response AnswerTo(std::string_view raw);
    // Whether the server closes the connection without another answer.
    bool ClosedByServer();
    // Why the last connection could not be made (TCP or TLS); empty when it
    // was made.
    const std::string& ConnectError() const { return connectError_; }

private:
    using TlsStream = boost::beast::ssl_stream<boost::beast::tcp_stream>;

    bool Connect();
    bool Handshake();
    // Runs the pending operation to its end, or to the deadline.
    void Finish();
    boost::beast::tcp_stream& Transport();
    // Calls use(stream) with the stream the requests go through.
    template <class Use>
    void WithStream(Use use);

    unsigned short port_;
    boost::asio::io_context io_;
    std::optional<boost::asio::ssl::context> tls_;
    std::optional<boost::beast::tcp_stream> stream_;
    std::optional<TlsStream> tlsStream_;
    std::string connectError_;
    boost::beast::flat_buffer buffer_;
    // Whether the next call may use this connection: the server has not
    // said it closes it.
    bool open_ = false;
};

}  // namespace paigow::cloud::test
