#include "cloud/http/HttpConnection.h"

#include <algorithm>
#include <boost/asio/dispatch.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/core/stream_traits.hpp>
#include <boost/beast/core/string.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/write.hpp>
#include <exception>
#include <type_traits>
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

template <class Stream>
constexpr bool IsTls = std::is_same_v<Stream, TlsStream>;

std::string_view View(boost::beast::string_view text) {
    return {text.data(), text.size()};
}

boost::beast::string_view Beast(std::string_view text) {
    return {text.data(), text.size()};
}

bool IsProtocolError(const beast::error_code& ec) {
    return ec.category() == http::make_error_code(http::error::bad_target).category() &&
           ec != http::error::end_of_stream && ec != http::error::partial_message;
}

template <class Stream>
Stream OpenStream(net::ip::tcp::socket socket, net::ssl::context* tls) {
    if constexpr (IsTls<Stream>) {
        return Stream(std::move(socket), *tls);
    } else {
        return Stream(std::move(socket));
    }
}

// A server listening on every IPv6 address sees IPv4 clients as
// ::ffff:a.b.c.d; the service places and counts them by their IPv4 address.
std::string PeerOf(const net::ip::tcp::socket& socket) {
    beast::error_code ec;
    const net::ip::tcp::endpoint remote = socket.remote_endpoint(ec);
    if (ec) return "unknown";
    const net::ip::address address = remote.address();
    if (address.is_v6() && address.to_v6().is_v4_mapped())
        return net::ip::make_address_v4(net::ip::v4_mapped, address.to_v6()).to_string();
    return address.to_string();
}

bool IsToken(std::string_view text) {
    constexpr std::string_view Punctuation = "!#$%&'*+-.^_`|~";
    return !text.empty() && std::all_of(text.begin(), text.end(), [&](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
               Punctuation.find(c) != std::string_view::npos;
    });
}

bool IsFieldValue(std::string_view text) {
    return std::none_of(text.begin(), text.end(),
                        [](char c) { return c == '\r' || c == '\n' || c == '\0'; });
}

// Framing is the connection's to decide, from the body it sends.
bool IsFraming(std::string_view name) {
    for (const std::string_view framing : {"Content-Length", "Transfer-Encoding", "Connection"})
        if (beast::iequals(Beast(name), Beast(framing))) return true;
    return false;
}

// Whether a page's answer can go on the wire as it is. A page may build a
// header from what a client sent (a redirect, say); a line break in it
// would let that client write headers or a second answer of its own.
bool IsSendable(const SidePage::Answer& answer) {
    if (answer.status < 200 || answer.status > 599) return false;
    if ((answer.status == 204 || answer.status == 304) && !answer.body.empty()) return false;
    if (!IsFieldValue(answer.contentType)) return false;
    return std::all_of(answer.headers.begin(), answer.headers.end(), [](const auto& header) {
        return IsToken(header.first) && !IsFraming(header.first) &&
               !beast::iequals(header.first, "Content-Type") && IsFieldValue(header.second);
    });
}

}  // namespace

template <class Stream>
HttpConnection<Stream>::HttpConnection(net::ip::tcp::socket socket, Context context,
                                       net::ssl::context* tls)
    : stream_(OpenStream<Stream>(std::move(socket), tls)), context_(context) {
    peer_ = PeerOf(Transport().socket());
}

template <class Stream>
beast::tcp_stream& HttpConnection<Stream>::Transport() {
    return beast::get_lowest_layer(stream_);
}

template <class Stream>
void HttpConnection<Stream>::Start() {
    net::dispatch(stream_.get_executor(), [self = this->shared_from_this()] { self->Handshake(); });
}

template <class Stream>
void HttpConnection<Stream>::Shutdown() {
    // Set here, not on the strand, so that an answer being made right now
    // already tells the client the connection closes.
    stopping_ = true;
    net::post(stream_.get_executor(), [self = this->shared_from_this()] {
        if (self->phase_ == Phase::Reading || self->phase_ == Phase::Lingering) self->Close();
    });
}

template <class Stream>
void HttpConnection<Stream>::Handshake() {
    if constexpr (IsTls<Stream>) {
        // Its own deadline: a client that connects and says nothing, or
        // stalls halfway through, holds a socket for this long at most.
        Transport().expires_after(context_.limits.handshakeTimeout);
        stream_.async_handshake(net::ssl::stream_base::server,
                                [self = this->shared_from_this()](beast::error_code ec) {
                                    if (self->phase_ == Phase::Closed) return;
                                    if (ec) return self->Close();
                                    self->ReadHeader();
                                });
    } else {
        ReadHeader();
    }
}

template <class Stream>
void HttpConnection<Stream>::ReadHeader() {
    if (stopping_) return Close();
    phase_ = Phase::Reading;
    parser_.emplace();
    parser_->header_limit(static_cast<std::uint32_t>(context_.limits.maxHeaderBytes));
    parser_->body_limit(context_.limits.maxBodyBytes);
    // One deadline for the whole request, header and body: a client cannot
    // keep the connection by sending a byte now and then.
    Transport().expires_after(context_.limits.requestTimeout);
    http::async_read_header(stream_, buffer_, *parser_,
                            [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
                                self->OnHeader(ec);
                            });
}

template <class Stream>
void HttpConnection<Stream>::OnHeader(beast::error_code ec) {
    if (phase_ == Phase::Closed) return;
    if (ec) return OnReadFailed(ec);
    const auto& header = parser_->get();
    if (header.version() / 10 != 1) return Refuse(Refusal::Malformed);
    // A client that waits for leave to send its body gets it only now that
    // the header is within the limits.
    if (!parser_->is_done() && beast::iequals(header[http::field::expect], "100-continue")) {
        continue_.emplace(http::status::continue_, header.version());
        http::async_write(
            stream_, *continue_,
            [self = this->shared_from_this()](beast::error_code written, std::size_t) {
                if (written) return self->Close();
                self->ReadBody();
            });
        return;
    }
    ReadBody();
}

template <class Stream>
void HttpConnection<Stream>::ReadBody() {
    if (phase_ == Phase::Closed) return;
    if (parser_->is_done()) return OnBody({});
    http::async_read(
        stream_, buffer_, *parser_,
        [self = this->shared_from_this()](beast::error_code ec, std::size_t) { self->OnBody(ec); });
}

template <class Stream>
void HttpConnection<Stream>::OnBody(beast::error_code ec) {
    if (phase_ == Phase::Closed) return;
    if (ec) return OnReadFailed(ec);
    Answer(parser_->release());
}

template <class Stream>
void HttpConnection<Stream>::OnReadFailed(beast::error_code ec) {
    if (ec == http::error::body_limit) return Refuse(Refusal::BodyTooLarge);
    if (ec == http::error::header_limit) return Refuse(Refusal::HeaderTooLarge);
    if (IsProtocolError(ec)) return Refuse(Refusal::Malformed);
    // The client went away, was too slow, or the server is stopping.
    Close();
}

template <class Stream>
void HttpConnection<Stream>::Answer(Request request) {
    phase_ = Phase::Answering;
    received_ = Clock::now();
    method_ = std::string(request.method_string());
    // The query string stays out of the log: a key may be in it.
    path_ = std::string(HttpRoutes::PathOf(View(request.target())));
    const HttpRoutes::Decision decision = HttpRoutes::For(request.method(), path_);
    if (decision == HttpRoutes::Decision::NotFound) {
        if (SidePage* page = PageFor(path_)) return AnswerFromPage(*page, request);
        if (AnswerFromFolder(request)) return;
    }
    // Only a browser sends an Origin with OPTIONS: a preflight of a call.
    if (decision == HttpRoutes::Decision::MethodNotAllowed &&
        request.method() == http::verb::options && request.count(http::field::origin) != 0)
        return AnswerPreflight(request);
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
    if (decision != HttpRoutes::Decision::NotFound) AllowOrigin(request);
    // The answer to a HEAD request has the length of its body but not the body.
    if (request.method() == http::verb::head) response_->body().clear();
    Send();
}

template <class Stream>
CloudResponse HttpConnection<Stream>::Forward(Request& request) const {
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

template <class Stream>
SidePage* HttpConnection<Stream>::PageFor(std::string_view path) const {
    for (SidePage* page : context_.pages)
        if (page->Owns(path)) return page;
    return nullptr;
}

template <class Stream>
void HttpConnection<Stream>::AnswerFromPage(SidePage& page, Request& request) {
    SidePage::Request asked{std::string(request.method_string()),
                            std::string(View(request.target())),
                            {},
                            std::move(request.body()),
                            peer_};
    for (const auto& field : request)
        asked.headers.emplace_back(View(field.name_string()), View(field.value()));
    std::optional<SidePage::Answer> answer;
    try {
        answer = page.Handle(asked);
    } catch (const std::exception&) {
        // As with the service: the text may quote the request.
        context_.log.Problem("a side page failed while answering a request");
    }
    if (answer && !IsSendable(*answer)) {
        context_.log.Problem("a side page answered with a status or header that cannot be sent");
        answer.reset();
    }
    if (!answer) {
        Prepare(HttpErrorAnswer::Make(Refusal::Failed), request.version(), request.keep_alive());
    } else {
        Prepare(answer->status, answer->contentType, std::move(answer->body), request.version(),
                request.keep_alive());
        for (const auto& [name, value] : answer->headers) response_->insert(name, value);
    }
    if (request.method() == http::verb::head) response_->body().clear();
    Send();
}

template <class Stream>
bool HttpConnection<Stream>::AnswerFromFolder(const Request& request) {
    const bool head = request.method() == http::verb::head;
    if (context_.web == nullptr || (request.method() != http::verb::get && !head)) return false;
    std::optional<WebFolder::File> file = context_.web->Find(path_);
    if (!file) return false;
    const auto describe = [this, &file](auto& answer) {
        answer.set(http::field::content_type, Beast(file->contentType));
        // Every build changes the files under the same names.
        answer.set(http::field::cache_control, "no-cache");
        // The web build runs threads, which a browser allows only on a page
        // isolated from other sites: these make it so.
        answer.set("Cross-Origin-Opener-Policy", "same-origin");
        answer.set("Cross-Origin-Embedder-Policy", "require-corp");
        answer.set("Cross-Origin-Resource-Policy", "same-origin");
        answer.set("X-Content-Type-Options", "nosniff");
        answer.keep_alive(keepAlive_);
    };
    keepAlive_ = request.keep_alive() && !stopping_;
    status_ = 200;
    if (head) {
        // The length of the file, not its bytes.
        const std::uint64_t size = file->body.size();
        response_.emplace(http::status::ok, request.version());
        describe(*response_);
        response_->content_length(size);
        Send();
        return true;
    }
    fileResponse_.emplace(http::status::ok, request.version());
    describe(*fileResponse_);
    fileResponse_->body() = std::move(file->body);
    fileResponse_->prepare_payload();
    SendFile();
    return true;
}

template <class Stream>
void HttpConnection<Stream>::AnswerPreflight(const Request& request) {
    const std::string_view origin = View(request[http::field::origin]);
    const CorsPolicy::Headers headers = context_.cors.PreflightHeaders(origin);
    if (headers.empty()) {
        // No leave: the browser then keeps the page from calling at all.
        Prepare(HttpErrorAnswer::Make(Refusal::ForeignOrigin), request.version(),
                request.keep_alive());
    } else {
        Prepare(204, "", "", request.version(), request.keep_alive());
        for (const auto& [name, value] : headers) response_->set(Beast(name), value);
    }
    Send();
}

template <class Stream>
void HttpConnection<Stream>::AllowOrigin(const Request& request) {
    const auto origin = request.find(http::field::origin);
    if (origin == request.end()) return;
    for (const auto& [name, value] : context_.cors.AnswerHeaders(View(origin->value())))
        response_->set(Beast(name), value);
}

template <class Stream>
void HttpConnection<Stream>::Refuse(HttpErrorAnswer::Refusal refusal) {
    phase_ = Phase::Answering;
    received_ = Clock::now();
    method_ = std::string(parser_->get().method_string());
    path_ = std::string(HttpRoutes::PathOf(View(parser_->get().target())));
    Prepare(HttpErrorAnswer::Make(refusal), 11, false);
    Send();
}

template <class Stream>
void HttpConnection<Stream>::Prepare(int status, std::string_view contentType, std::string body,
                                     unsigned version, bool keepAlive) {
    keepAlive_ = keepAlive && !stopping_;
    status_ = status;
    response_.emplace(static_cast<http::status>(status), version);
    if (!contentType.empty()) response_->set(http::field::content_type, Beast(contentType));
    response_->keep_alive(keepAlive_);
    response_->body() = std::move(body);
    response_->prepare_payload();
    // A 204 has no body by definition, so HTTP forbids it a length.
    if (status == 204) response_->erase(http::field::content_length);
}

template <class Stream>
void HttpConnection<Stream>::Prepare(CloudResponse answer, unsigned version, bool keepAlive) {
    Prepare(answer.status, "application/json", std::move(answer.body), version, keepAlive);
    if (answer.retryAfterSeconds)
        response_->set(http::field::retry_after, std::to_string(*answer.retryAfterSeconds));
}

template <class Stream>
void HttpConnection<Stream>::Send() {
    Transport().expires_after(context_.limits.requestTimeout);
    http::async_write(stream_, *response_,
                      [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
                          self->OnWritten(ec);
                      });
}

template <class Stream>
void HttpConnection<Stream>::SendFile() {
    fileSerializer_.emplace(*fileResponse_);
    WriteFilePiece();
}

template <class Stream>
void HttpConnection<Stream>::WriteFilePiece() {
    // A file may take minutes to reach a slow phone; a stopping server does
    // not wait for it. The browser sees the answer cut short of its length
    // and asks again, which is safe: reading a file changes nothing.
    if (stopping_) return OnWritten(beast::error::timeout);
    Transport().expires_after(context_.limits.requestTimeout);
    http::async_write_some(stream_, *fileSerializer_,
                           [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
                               if (ec || self->fileSerializer_->is_done())
                                   return self->OnWritten(ec);
                               self->WriteFilePiece();
                           });
}

template <class Stream>
void HttpConnection<Stream>::OnWritten(beast::error_code ec) {
    context_.log.Request(method_, path_, status_, Clock::now() - received_);
    response_.reset();
    fileSerializer_.reset();
    fileResponse_.reset();
    if (ec) return Close();
    if (!keepAlive_) return Linger();
    ReadHeader();
}

template <class Stream>
void HttpConnection<Stream>::Linger() {
    if (stopping_) return Close();
    phase_ = Phase::Lingering;
    beast::error_code ignored;
    // Over TLS too the end of the answer is the end of the TCP stream: the
    // answer's length already tells the client that nothing was cut off.
    Transport().socket().shutdown(net::ip::tcp::socket::shutdown_send, ignored);
    drained_ = 0;
    Transport().expires_after(context_.limits.lingerTimeout);
    Drain();
}

template <class Stream>
void HttpConnection<Stream>::Drain() {
    stream_.async_read_some(net::buffer(drain_), [self = this->shared_from_this()](
                                                     beast::error_code ec, std::size_t read) {
        self->drained_ += read;
        if (ec || self->phase_ == Phase::Closed ||
            self->drained_ > self->context_.limits.maxLingerBytes)
            return self->Close();
        self->Drain();
    });
}

template <class Stream>
void HttpConnection<Stream>::Close() {
    if (phase_ == Phase::Closed) return;
    phase_ = Phase::Closed;
    beast::error_code ignored;
    Transport().socket().shutdown(net::ip::tcp::socket::shutdown_both, ignored);
    Transport().close();
}

template class HttpConnection<PlainStream>;
template class HttpConnection<TlsStream>;

}  // namespace paigow::cloud
