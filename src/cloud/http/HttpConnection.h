#pragma once

#include <array>
#include <atomic>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/file_body.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/serializer.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/ssl/ssl_stream.hpp>
#include <chrono>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "cloud/CloudResponse.h"
#include "cloud/CloudService.h"
#include "cloud/http/CorsPolicy.h"
#include "cloud/http/HttpErrorAnswer.h"
#include "cloud/http/HttpLimits.h"
#include "cloud/http/OpenConnection.h"
#include "cloud/http/ServerLog.h"
#include "cloud/http/SidePage.h"
#include "cloud/http/WebFolder.h"

namespace paigow::cloud {

// One client's kept-alive connection: reads a request within the limits,
// hands it to the service (or to the side page that owns its path, or the
// web folder's file it names), writes the answer, and reads the next. Every
// step runs on the connection's own strand, so a slow client holds no
// thread. Stream is PlainStream or TlsStream: the same rules hold over both,
// and TLS adds only the handshake in front of the first request.
template <class Stream>
class HttpConnection : public OpenConnection,
                       public std::enable_shared_from_this<HttpConnection<Stream>> {
public:
    struct Context {
        CloudService& service;
        const HttpLimits& limits;
        ServerLog& log;
        std::span<SidePage* const> pages;
        // Null: no web folder is served.
        const WebFolder* web;
        const CorsPolicy& cors;
    };

    // The socket's executor must be a strand of its own. tls is used by a
    // TlsStream only, and must outlive the connection.
    HttpConnection(boost::asio::ip::tcp::socket socket, Context context,
                   boost::asio::ssl::context* tls = nullptr);

    void Start();
    void Shutdown() override;

private:
    using Request = boost::beast::http::request<boost::beast::http::string_body>;
    using Response = boost::beast::http::response<boost::beast::http::string_body>;
    enum class Phase { Reading, Answering, Lingering, Closed };

    void Handshake();
    void ReadHeader();
    void OnHeader(boost::beast::error_code ec);
    void ReadBody();
    void OnBody(boost::beast::error_code ec);
    // A read that failed: an error answer when the client broke the rules,
    // a close when it went away or ran out of time.
    void OnReadFailed(boost::beast::error_code ec);
    void Answer(Request request);
    CloudResponse Forward(Request& request) const;
    // The side page that owns the path; null when none does.
    SidePage* PageFor(std::string_view path) const;
    void AnswerFromPage(SidePage& page, Request& request);
    // GET or HEAD of a file of the web folder; false when the path names
    // none, and nothing is answered.
    bool AnswerFromFolder(const Request& request);
    // A browser asking leave to call the service from another site's page.
    void AnswerPreflight(const Request& request);
    // Lets the page of an allowed origin read the answer being prepared.
    void AllowOrigin(const Request& request);
    // The client broke the rules in a way that leaves the rest of its input
    // unreadable: an error answer, then the connection closes.
    void Refuse(HttpErrorAnswer::Refusal refusal);
    void Prepare(int status, std::string_view contentType, std::string body, unsigned version,
                 bool keepAlive);
    void Prepare(CloudResponse answer, unsigned version, bool keepAlive);
    void Send();
    // A file's answer goes out piece by piece, each with its own deadline:
    // a large file reaches a slow phone as long as it keeps taking it.
    void SendFile();
    void WriteFilePiece();
    void OnWritten(boost::beast::error_code ec);
    // Closes after an answer: stops sending, then drops what the client still
    // sends until it closes too, so that the answer is read before any reset.
    void Linger();
    void Drain();
    void Close();
    boost::beast::tcp_stream& Transport();

    Stream stream_;
    Context context_;
    std::string peer_;
    boost::beast::flat_buffer buffer_;
    std::optional<boost::beast::http::request_parser<boost::beast::http::string_body>> parser_;
    std::optional<boost::beast::http::response<boost::beast::http::empty_body>> continue_;
    std::optional<Response> response_;
    std::optional<boost::beast::http::response<boost::beast::http::file_body>> fileResponse_;
    std::optional<boost::beast::http::response_serializer<boost::beast::http::file_body>>
        fileSerializer_;
    // The status of the answer being written, for its log line.
    int status_ = 0;
    // For the log line of the answer being written.
    std::string method_;
    std::string path_;
    std::chrono::steady_clock::time_point received_;
    Phase phase_ = Phase::Reading;
    bool keepAlive_ = false;
    std::atomic<bool> stopping_ = false;
    std::array<char, 4096> drain_{};
    std::size_t drained_ = 0;
};

using PlainStream = boost::beast::tcp_stream;
using TlsStream = boost::beast::ssl_stream<boost::beast::tcp_stream>;

extern template class HttpConnection<PlainStream>;
extern template class HttpConnection<TlsStream>;

}  // namespace paigow::cloud
