#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "cloud/CloudRequest.h"
#include "cloud/CloudResponse.h"

namespace paigow::cloud::test {

// A game client's side of one kept-alive HTTP connection to a server on
// loopback, one call at a time. Every wait has a long deadline, a safety net
// for a server that never answers; none of them is what a test checks.
class HttpTestClient {
public:
    using Response = boost::beast::http::response<boost::beast::http::string_body>;

    explicit HttpTestClient(unsigned short port);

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
    // Whether the server closes the connection without another answer.
    bool ClosedByServer();

private:
    bool Connect();
    // Runs the pending operation to its end, or to the deadline.
    void Finish();

    unsigned short port_;
    boost::asio::io_context io_;
    std::optional<boost::beast::tcp_stream> stream_;
    boost::beast::flat_buffer buffer_;
    // Whether the next call may use this connection: the server has not
    // said it closes it.
    bool open_ = false;
};

}  // namespace paigow::cloud::test
