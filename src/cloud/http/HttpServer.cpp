/*
 * Accepts TCP connections and runs them on a pool of threads sharing one io_context. Start opens
 * the acceptor, queues the first accept and launches the threads; a finished accept passes its
 * socket through OnAccept and StartServing to Serve, which builds a plain or TLS connection, and
 * then the next accept is queued. The server holds weak pointers to its connections, which Stop
 * uses to shut them down before it joins the threads. mutex_ guards connections_ and stopping_;
 * the acceptor and its retry timer are kept to one strand instead.
 */
#include "cloud/http/HttpServer.h"

#include <algorithm>
#include <boost/asio/post.hpp>
#include <boost/asio/strand.hpp>
#include <exception>
#include <utility>

#include "cloud/http/HttpConnection.h"
#include "cloud/http/ListenAddress.h"
#include "cloud/http/TlsContext.h"

namespace paigow::cloud {

namespace {

namespace net = boost::asio;
using net::ip::tcp;

// Out of descriptors, say: accepting again at once would spin.
constexpr std::chrono::milliseconds AcceptRetryDelay(100);

}  // namespace

HttpServer::HttpServer(CloudService& service, HttpLimits limits, std::ostream& log,
                       std::vector<SidePage*> pages, TlsContext* tls, const WebFolder* web,
                       CorsPolicy cors)
    : service_(service),
      limits_(limits),
      log_(log),
      pages_(std::move(pages)),
      tls_(tls),
      web_(web),
      cors_(std::move(cors)),
      acceptor_(net::make_strand(io_)),
      acceptRetry_(acceptor_.get_executor()) {}

HttpServer::~HttpServer() {
    Stop();
}

bool HttpServer::MayListenOn(const tcp::endpoint& where, bool tls, std::string& error) {
    if (tls || where.address().is_loopback()) return true;
    error =
        "plain HTTP listens on a loopback address only (127.0.0.1, [::1] or localhost), not "
        "on " +
        where.address().to_string() + ": another address needs --tls-cert and --tls-key";
    return false;
}

bool HttpServer::Start(const tcp::endpoint& where, unsigned threads, std::string& error) {
    if (!MayListenOn(where, tls_ != nullptr, error)) return false;
    // The first step to fail leaves its reason in ec, and the steps after it are skipped.
    boost::system::error_code ec;
    acceptor_.open(where.protocol(), ec);
    if (!ec) acceptor_.set_option(net::socket_base::reuse_address(true), ec);
    if (!ec) acceptor_.bind(where, ec);
    if (!ec) acceptor_.listen(net::socket_base::max_listen_connections, ec);
    // With port 0 the real port is known from here on. It is stored before the threads start, so
    // LocalEndpoint needs no lock.
    if (!ec) local_ = acceptor_.local_endpoint(ec);
    // So that TakeWaiting can ask for connections without blocking.
    if (!ec) acceptor_.non_blocking(true, ec);
    if (ec) {
        error = "cannot listen on " + ListenAddress::Format(where) + ": " + ec.message();
        return false;
    }
    // Queued before the threads start: io_.run() returns at once when it has no work, and the
    // threads would end early.
    Accept();
    for (unsigned i = 0; i < std::max(threads, 1u); ++i) threads_.emplace_back([this] { Work(); });
    return true;
}

tcp::endpoint HttpServer::LocalEndpoint() const {
    return local_;
}

void HttpServer::Stop() {
    std::vector<std::weak_ptr<OpenConnection>> open;
    {
        // One lock covers the flag and the swap, so a connection is either in open, to be shut
        // down below, or refused by Track.
        const std::lock_guard lock(mutex_);
        stopping_ = true;
        open.swap(connections_);
    }
    // An acceptor may not be used from two threads at once, hence the strand. Closing it ends the
    // pending accept, which would otherwise keep run() from returning and the joins below waiting.
    net::post(acceptor_.get_executor(), [this] {
        boost::system::error_code ignored;
        acceptor_.close(ignored);
        acceptRetry_.cancel();
    });
    for (const std::weak_ptr<OpenConnection>& connection : open)
        if (const std::shared_ptr<OpenConnection> alive = connection.lock()) alive->Shutdown();
    // The threads return once the last connection has closed.
    for (std::thread& thread : threads_)
        if (thread.joinable()) thread.join();
    threads_.clear();
}

void HttpServer::Accept() {
    // The new socket gets a strand of its own, so its handlers do not overlap though several
    // threads run them; OnAccept itself runs on the acceptor's strand.
    acceptor_.async_accept(net::make_strand(io_),
                           [this](const boost::system::error_code& ec, tcp::socket socket) {
                               OnAccept(ec, std::move(socket));
                           });
}

void HttpServer::OnAccept(const boost::system::error_code& ec, tcp::socket socket) {
    if (!acceptor_.is_open()) return;
    if (ec) {
        log_.Problem("accepting a connection failed: " + ec.message());
        acceptRetry_.expires_after(AcceptRetryDelay);
        acceptRetry_.async_wait([this](const boost::system::error_code& waited) {
            // A timer that has already expired cannot be cancelled, so its handler also checks for
            // a closed acceptor.
            if (!waited && acceptor_.is_open()) Accept();
        });
        return;
    }
    StartServing(std::move(socket));
    TakeWaiting();
    Accept();
}

void HttpServer::TakeWaiting() {
    // Under load, a queue of every connection's work stands between two
    // asynchronous accepts: a client arriving then would wait seconds for
    // its first answer. So each accept also takes, without waiting, the
    // connections that have queued up since.
    for (int taken = 0; taken < MaxAcceptBurst; ++taken) {
        tcp::socket socket(net::make_strand(io_));
        boost::system::error_code ec;
        acceptor_.accept(socket, ec);
        // Normally this means the queue is empty. A lasting error comes back through the next
        // asynchronous accept, where OnAccept logs it.
        if (ec) return;
        StartServing(std::move(socket));
    }
}

void HttpServer::StartServing(tcp::socket socket) {
    boost::system::error_code ignored;
    // Answers are small and wanted at once.
    socket.set_option(tcp::no_delay(true), ignored);
    if (tls_) {
        Serve<TlsStream>(std::move(socket));
    } else {
        Serve<PlainStream>(std::move(socket));
    }
}

template <class Stream>
void HttpServer::Serve(tcp::socket socket) {
    auto connection = std::make_shared<HttpConnection<Stream>>(
        std::move(socket),
        typename HttpConnection<Stream>::Context{service_, limits_, log_, pages_, web_, cors_},
        tls_ ? &tls_->Native() : nullptr);
    if (Track(connection)) connection->Start();
}

bool HttpServer::Track(const std::shared_ptr<OpenConnection>& connection) {
    const std::lock_guard lock(mutex_);
    if (stopping_) return false;
    // Ended connections are dropped here: as make_shared built them, their memory stays allocated
    // while a weak pointer remains.
    std::erase_if(connections_,
                  [](const std::weak_ptr<OpenConnection>& known) { return known.expired(); });
    connections_.push_back(connection);
    return true;
}

void HttpServer::Work() {
    for (;;) {
        try {
            // Returns when no work is left. After an exception, run() may be called again without
            // a restart.
            io_.run();
            return;
        } catch (const std::exception& e) {
            // One failed handler must not take the server's other clients down.
            log_.Problem(std::string("a connection failed: ") + e.what());
        }
    }
}

}  // namespace paigow::cloud
