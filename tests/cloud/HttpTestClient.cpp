#include "cloud/HttpTestClient.h"

#include <boost/asio/ip/address_v4.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/write.hpp>

namespace paigow::cloud::test {

namespace {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;

constexpr std::chrono::seconds Patience(60);

}  // namespace

HttpTestClient::HttpTestClient(unsigned short port) : port_(port) {}

bool HttpTestClient::Connect() {
    stream_.emplace(io_);
    buffer_.clear();
    beast::error_code result = net::error::would_block;
    stream_->expires_after(Patience);
    stream_->async_connect(net::ip::tcp::endpoint(net::ip::address_v4::loopback(), port_),
                           [&result](beast::error_code ec) { result = ec; });
    Finish();
    open_ = !result;
    return open_;
}

void HttpTestClient::Finish() {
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
    message.prepare_payload();
    beast::error_code written = net::error::would_block;
    stream_->expires_after(Patience);
    http::async_write(*stream_, message,
                      [&written](beast::error_code ec, std::size_t) { written = ec; });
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

nlohmann::json HttpTestClient::Data(const CloudRequest& request) {
    const std::optional<CloudResponse> answer = Call(request);
    if (!answer || answer->status != 200) return nullptr;
    const nlohmann::json envelope = nlohmann::json::parse(answer->body, nullptr, false);
    return envelope.is_object() ? envelope.value("data", nlohmann::json()) : nullptr;
}

bool HttpTestClient::Send(std::string_view raw) {
    if (!open_ && !Connect()) return false;
    beast::error_code written = net::error::would_block;
    stream_->expires_after(Patience);
    net::async_write(*stream_, net::buffer(raw.data(), raw.size()),
                     [&written](beast::error_code ec, std::size_t) { written = ec; });
    Finish();
    return !written;
}

void HttpTestClient::FinishSending() {
    beast::error_code ignored;
    if (stream_) stream_->socket().shutdown(net::ip::tcp::socket::shutdown_send, ignored);
}

std::optional<HttpTestClient::Response> HttpTestClient::Read() {
    if (!stream_) return std::nullopt;
    http::response_parser<http::string_body> parser;
    parser.body_limit(std::uint64_t{64} << 20);
    beast::error_code read = net::error::would_block;
    stream_->expires_after(Patience);
    http::async_read(*stream_, buffer_, parser,
                     [&read](beast::error_code ec, std::size_t) { read = ec; });
    Finish();
    if (read) {
        open_ = false;
        return std::nullopt;
    }
    Response answer = parser.release();
    open_ = answer.keep_alive();
    return answer;
}

bool HttpTestClient::ClosedByServer() {
    if (!stream_) return true;
    char byte = 0;
    beast::error_code read = net::error::would_block;
    std::size_t got = 0;
    stream_->expires_after(Patience);
    stream_->async_read_some(net::buffer(&byte, 1), [&](beast::error_code ec, std::size_t n) {
        read = ec;
        got = n;
    });
    Finish();
    open_ = false;
    return got == 0 && read != beast::error::timeout;
}

}  // namespace paigow::cloud::test
