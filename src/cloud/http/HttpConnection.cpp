#include "cloud/http/HttpConnection.h"

#include <boost/asio/dispatch.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/core/string.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/write.hpp>
#include <exception>
#include <utility>

#include "cloud/CloudRequest.h"
#include "cloud/http/HttpErrorAnswer.h"
#include "cloud/http/HttpRoutes.h"

namespace paigow::cloud {

namespace {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
using Clock = std::chrono::steady_clock;
using Refusal = HttpErrorAnswer::Refusal;

std::string_view View(boost::beast::string_view text) {
    return {text.data(), text.size()};
}

bool IsProtocolError(const beast::error_code& ec) {
    return ec.category() == http::make_error_code(http::error::bad_target).category() &&
           ec != http::error::end_of_stream && ec != http::error::partial_message;
}

}  // namespace

HttpConnection::HttpConnection(net::ip::tcp::socket socket, Context context)
    : stream_(std::move(socket)), context_(context) {
    beast::error_code ec;
    const net::ip::tcp::endpoint remote = stream_.socket().remote_endpoint(ec);
    peer_ = ec ? std::string("unknown") : remote.address().to_string();
}

void HttpConnection::Start() {
    net::dispatch(stream_.get_executor(), [self = shared_from_this()] { self->ReadHeader(); });
}

void HttpConnection::Shutdown() {
    // Set here, not on the strand, so that an answer being made right now
    // already tells the client the connection closes.
    stopping_ = true;
    net::post(stream_.get_executor(), [self = shared_from_this()] {
        if (self->phase_ == Phase::Reading || self->phase_ == Phase::Lingering) self->Close();
    });
}

void HttpConnection::ReadHeader() {
    if (stopping_) return Close();
    phase_ = Phase::Reading;
    parser_.emplace();
    parser_->header_limit(static_cast<std::uint32_t>(context_.limits.maxHeaderBytes));
    parser_->body_limit(context_.limits.maxBodyBytes);
    // One deadline for the whole request, header and body: a client cannot
    // keep the connection by sending a byte now and then.
    stream_.expires_after(context_.limits.requestTimeout);
    http::async_read_header(
        stream_, buffer_, *parser_,
        [self = shared_from_this()](beast::error_code ec, std::size_t) { self->OnHeader(ec); });
}

void HttpConnection::OnHeader(beast::error_code ec) {
    if (phase_ == Phase::Closed) return;
    if (ec) return OnReadFailed(ec);
    const auto& header = parser_->get();
    if (header.version() / 10 != 1) return Refuse(Refusal::Malformed);
    // A client that waits for leave to send its body gets it only now that
    // the header is within the limits.
    if (!parser_->is_done() && beast::iequals(header[http::field::expect], "100-continue")) {
        continue_.emplace(http::status::continue_, header.version());
        http::async_write(stream_, *continue_,
                          [self = shared_from_this()](beast::error_code written, std::size_t) {
                              if (written) return self->Close();
                              self->ReadBody();
                          });
        return;
    }
    ReadBody();
}

void HttpConnection::ReadBody() {
    if (phase_ == Phase::Closed) return;
    if (parser_->is_done()) return OnBody({});
    http::async_read(
        stream_, buffer_, *parser_,
        [self = shared_from_this()](beast::error_code ec, std::size_t) { self->OnBody(ec); });
}

void HttpConnection::OnBody(beast::error_code ec) {
    if (phase_ == Phase::Closed) return;
    if (ec) return OnReadFailed(ec);
    Answer(parser_->release());
}

void HttpConnection::OnReadFailed(beast::error_code ec) {
    if (ec == http::error::body_limit) return Refuse(Refusal::BodyTooLarge);
    if (ec == http::error::header_limit) return Refuse(Refusal::HeaderTooLarge);
    if (IsProtocolError(ec)) return Refuse(Refusal::Malformed);
    // The client went away, was too slow, or the server is stopping.
    Close();
}

void HttpConnection::Answer(Request request) {
    phase_ = Phase::Answering;
    received_ = Clock::now();
    method_ = std::string(request.method_string());
    path_ = std::string(HttpRoutes::PathOf(View(request.target())));
    const HttpRoutes::Decision decision = HttpRoutes::For(request.method(), path_);
    CloudResponse answer;
    switch (decision) {
        case HttpRoutes::Decision::Forward:
            answer = Forward(request);
            break;
        case HttpRoutes::Decision::NotFound:
            answer = HttpErrorAnswer::Make(Refusal::NoSuchPath);
            break;
        case HttpRoutes::Decision::MethodNotAllowed:
            answer = HttpErrorAnswer::Make(Refusal::WrongMethod);
            break;
    }
    Prepare(std::move(answer), request.version(), request.keep_alive());
    if (decision == HttpRoutes::Decision::MethodNotAllowed)
        response_->set(http::field::allow, HttpRoutes::AllowedMethods());
    // The answer to a HEAD request has the length of its body but not the body.
    if (request.method() == http::verb::head) response_->body().clear();
    Send();
}

CloudResponse HttpConnection::Forward(Request& request) const {
    CloudRequest call{path_, std::move(request.body()), std::string(request["X-Authorization"]),
                      std::string(request["X-Operator-Key"]), peer_};
    try {
        return context_.service.Handle(call);
    } catch (const std::exception&) {
        // The exception's text may quote the request, so it stays unlogged.
        context_.log.Problem("the service failed while answering a call");
        return HttpErrorAnswer::Make(Refusal::Failed);
    }
}

void HttpConnection::Refuse(HttpErrorAnswer::Refusal refusal) {
    phase_ = Phase::Answering;
    received_ = Clock::now();
    method_ = std::string(parser_->get().method_string());
    path_ = std::string(HttpRoutes::PathOf(View(parser_->get().target())));
    Prepare(HttpErrorAnswer::Make(refusal), 11, false);
    Send();
}

void HttpConnection::Prepare(CloudResponse answer, unsigned version, bool keepAlive) {
    keepAlive_ = keepAlive && !stopping_;
    response_.emplace(static_cast<http::status>(answer.status), version);
    response_->set(http::field::content_type, "application/json");
    if (answer.retryAfterSeconds)
        response_->set(http::field::retry_after, std::to_string(*answer.retryAfterSeconds));
    response_->keep_alive(keepAlive_);
    response_->body() = std::move(answer.body);
    response_->prepare_payload();
}

void HttpConnection::Send() {
    stream_.expires_after(context_.limits.requestTimeout);
    http::async_write(
        stream_, *response_,
        [self = shared_from_this()](beast::error_code ec, std::size_t) { self->OnWritten(ec); });
}

void HttpConnection::OnWritten(beast::error_code ec) {
    context_.log.Request(method_, path_, response_->result_int(), Clock::now() - received_);
    response_.reset();
    if (ec) return Close();
    if (!keepAlive_) return Linger();
    ReadHeader();
}

void HttpConnection::Linger() {
    if (stopping_) return Close();
    phase_ = Phase::Lingering;
    beast::error_code ignored;
    stream_.socket().shutdown(net::ip::tcp::socket::shutdown_send, ignored);
    drained_ = 0;
    stream_.expires_after(context_.limits.lingerTimeout);
    Drain();
}

void HttpConnection::Drain() {
    stream_.async_read_some(net::buffer(drain_),
                            [self = shared_from_this()](beast::error_code ec, std::size_t read) {
                                self->drained_ += read;
                                if (ec || self->phase_ == Phase::Closed ||
                                    self->drained_ > self->context_.limits.maxLingerBytes)
                                    return self->Close();
                                self->Drain();
                            });
}

void HttpConnection::Close() {
    if (phase_ == Phase::Closed) return;
    phase_ = Phase::Closed;
    beast::error_code ignored;
    stream_.socket().shutdown(net::ip::tcp::socket::shutdown_both, ignored);
    stream_.close();
}

}  // namespace paigow::cloud
