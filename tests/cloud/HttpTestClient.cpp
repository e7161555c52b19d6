/*
 * Gives tests blocking calls on top of asynchronous Beast operations. Each operation sets a
 * deadline on the TCP layer, starts with a handler that stores the result in a local variable, and
 * is then run to its end by Finish. Plain and TLS connections share this code through WithStream
 * and Transport. Call and Send connect when open_ is false; reading an answer sets it again from
 * what the server said about keeping the connection.
 */
#include "cloud/HttpTestClient.h"

#include <gtest/gtest.h>

#include <openssl/ssl.h>
#include <openssl/x509_vfy.h>

#include <boost/asio/ip/address_v4.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/write.hpp>
#include <stdexcept>

namespace paigow::cloud::test {

namespace {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
namespace ssl = net::ssl;

// Applies to each operation anew: connecting, the handshake, a write and a read each get the full
// time.
constexpr std::chrono::seconds Patience(60);

}  // namespace

HttpTestClient::HttpTestClient(unsigned short port) : port_(port) {}

// The presence of tls_ is what later makes Connect choose a TLS stream. With verify_peer, a
// certificate that does not chain to the loaded CA fails the handshake.
HttpTestClient::HttpTestClient(unsigned short port, Tls tls)
    : port_(port), tls_(std::in_place, ssl::context::tls_client) {
    tls_->set_verify_mode(ssl::verify_peer);
    tls_->load_verify_file(tls.trustedCa.string());
    if (tls.maxVersion != 0) {
        SSL_CTX* native = tls_->native_handle();
        // Old protocols are offered only at the lowest security level.
        SSL_CTX_set_security_level(native, 0);
        // A minimum of 0 means the oldest version the library supports, so a low maximum cannot
        // fall below the default minimum and leave nothing to offer.
        SSL_CTX_set_min_proto_version(native, 0);
        SSL_CTX_set_max_proto_version(native, tls.maxVersion);
    }
}

// One of the two streams must exist. Deadlines and the socket belong to the TCP stream, which
// under TLS is the lowest layer.
beast::tcp_stream& HttpTestClient::Transport() {
    return tlsStream_ ? beast::get_lowest_layer(*tlsStream_) : *stream_;
}

// The two streams have different types, so use must be a generic callable that compiles for both.
// It only starts an operation; the caller runs it with Finish.
template <class Use>
void HttpTestClient::WithStream(Use use) {
    if (tlsStream_) {
        use(*tlsStream_);
    } else {
        use(*stream_);
    }
}

bool HttpTestClient::Connect() {
    // Bytes left over from the old connection would otherwise be read as the start of the new
    // one's first answer.
    buffer_.clear();
    connectError_.clear();
    stream_.reset();
    tlsStream_.reset();
    if (tls_) {
        tlsStream_.emplace(io_, *tls_);
    } else {
        stream_.emplace(io_);
    }
    // Starts out as an error, so an operation whose handler never ran counts as failed. The other
    // operations here do the same.
    beast::error_code result = net::error::would_block;
    Transport().expires_after(Patience);
    Transport().async_connect(net::ip::tcp::endpoint(net::ip::address_v4::loopback(), port_),
                              [&result](beast::error_code ec) { result = ec; });
    Finish();
    if (result) {
        connectError_ = result.message();
        open_ = false;
        return false;
    }
    open_ = !tls_ || Handshake();
    return open_;
}

bool HttpTestClient::Handshake() {
    // A valid chain alone would admit any certificate from the CA, so the address is checked too.
    // It has to be set before the handshake, which does the verifying.
    X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(tlsStream_->native_handle()), "127.0.0.1");
    beast::error_code result = net::error::would_block;
    Transport().expires_after(Patience);
    tlsStream_->async_handshake(ssl::stream_base::client,
                                [&result](beast::error_code ec) { result = ec; });
    Finish();
    if (result) connectError_ = result.message();
    return !result;
}

void HttpTestClient::Finish() {
    // A finished run leaves the context stopped, and without the restart the next run would return
    // at once with its handler uncalled. Handlers refer to the callers' locals, so Finish must
    // come before those go out of scope.
    io_.restart();
    io_.run();
}

std::optional<CloudResponse> HttpTestClient::Call(const CloudRequest& request) {
    if (!open_ && !Connect()) return std::nullopt;
    // An HTTP request always names a path: an empty one is the root.
    const std::string target = request.path.empty() ? "/" : request.path;
    http::request<http::string_body> message(http::verb::post, target, 11);
    message.set(http::field::host, "127.0.0.1");
    message.set(http::field::content_type, "application/json");
    if (!request.authorization.empty()) message.set("X-Authorization", request.authorization);
    if (!request.operatorKey.empty()) message.set("X-Operator-Key", request.operatorKey);
    message.body() = request.body;
    // Derives the Content-Length from the body, so it must follow the body's assignment.
    message.prepare_payload();
    beast::error_code written = net::error::would_block;
    Transport().expires_after(Patience);
    WithStream([&](auto& stream) {
        http::async_write(stream, message,
                          [&written](beast::error_code ec, std::size_t) { written = ec; });
    });
    Finish();
    if (written) {
        open_ = false;
        return std::nullopt;
    }
    const std::optional<Response> answer = Read();
    if (!answer) return std::nullopt;
    CloudResponse response{static_cast<int>(answer->result_int()), answer->body(), std::nullopt};
    if (const auto retry = answer->find(http::field::retry_after); retry != answer->end())
        response.retryAfterSeconds = std::stoi(std::string(retry->value()));
    return response;
}

// A body that is not JSON, one that is no object and an object without "data" all end as null.
nlohmann::json HttpTestClient::Data(const CloudRequest& request) {
    const std::optional<CloudResponse> answer = Call(request);
    if (!answer || answer->status != 200) return nullptr;
    const nlohmann::json envelope = nlohmann::json::parse(answer->body, nullptr, false);
    return envelope.is_object() ? envelope.value("data", nlohmann::json()) : nullptr;
}

// Does not read the answer: it has to be fetched with Read, or the next Call would take it for its
// own.
bool HttpTestClient::Send(std::string_view raw) {
    if (!open_ && !Connect()) return false;
    beast::error_code written = net::error::would_block;
    Transport().expires_after(Patience);
    WithStream([&](auto& stream) {
        net::async_write(stream, net::buffer(raw.data(), raw.size()),
                         [&written](beast::error_code ec, std::size_t) { written = ec; });
    });
    Finish();
    return !written;
}

// Closes only the sending half of the TCP connection, so answers can still be read. Under TLS no
// closing message is sent first.
void HttpTestClient::FinishSending() {
    beast::error_code ignored;
    if (stream_ || tlsStream_)
        Transport().socket().shutdown(net::ip::tcp::socket::shutdown_send, ignored);
}

HttpTestClient::Response HttpTestClient::AnswerTo(std::string_view raw) {
    EXPECT_TRUE(Send(raw));
    std::optional<Response> answer = Read();
    if (!answer) throw std::runtime_error("no answer to " + std::string(raw));
    EXPECT_TRUE(answer->keep_alive());
    return *std::move(answer);
}

std::optional<HttpTestClient::Response> HttpTestClient::Read() {
    if (!stream_ && !tlsStream_) return std::nullopt;
    http::response_parser<http::string_body> parser;
    // 64 shifted left by 20 allows bodies up to 64 MiB, in place of the library's default limit; a
    // larger one makes the read fail.
    parser.body_limit(std::uint64_t{64} << 20);
    beast::error_code read = net::error::would_block;
    Transport().expires_after(Patience);
    WithStream([&](auto& stream) {
        // Bytes received beyond this answer stay in buffer_ for the next Read.
        http::async_read(stream, buffer_, parser,
                         [&read](beast::error_code ec, std::size_t) { read = ec; });
    });
    Finish();
    if (read) {
        open_ = false;
        return std::nullopt;
    }
    Response answer = parser.release();
    open_ = answer.keep_alive();
    return answer;
}

// Looks for one more byte straight from the stream, not in buffer_. A byte means another answer
// and a timeout means the connection is still held, so both give false; any other error counts as
// closed. The byte is lost, so the connection is marked unusable afterwards.
bool HttpTestClient::ClosedByServer() {
    if (!stream_ && !tlsStream_) return true;
    char byte = 0;
    beast::error_code read = net::error::would_block;
    std::size_t got = 0;
    Transport().expires_after(Patience);
    WithStream([&](auto& stream) {
        stream.async_read_some(net::buffer(&byte, 1), [&](beast::error_code ec, std::size_t n) {
            read = ec;
            got = n;
        });
    });
    Finish();
    open_ = false;
    return got == 0 && read != beast::error::timeout;
}

}  // namespace paigow::cloud::test
