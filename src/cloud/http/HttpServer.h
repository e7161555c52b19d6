#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <iosfwd>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "cloud/CloudService.h"
#include "cloud/http/CorsPolicy.h"
#include "cloud/http/HttpLimits.h"
#include "cloud/http/OpenConnection.h"
#include "cloud/http/ServerLog.h"

namespace paigow::cloud {

class SidePage;
class TlsContext;
class WebFolder;

// The service over HTTP/1.1: plain on a loopback address, or over TLS on any
// address. A few threads share every connection; each connection waits on the
// network without holding one, so a thousand kept-alive clients cost a
// thousand sockets, not threads.
class HttpServer {
public:
    // The service must outlive the server; log receives one line per request.
    // pages answer the paths that are not the service's, asked in this
    // order; tls, when given, is the TLS every connection speaks; web, when
    // given, the folder whose files answer GET and HEAD of the paths that
    // neither the service nor a page owns. All three must outlive the
    // server. cors names the other sites whose pages may call the service.
    HttpServer(CloudService& service, HttpLimits limits, std::ostream& log,
               std::vector<SidePage*> pages = {}, TlsContext* tls = nullptr,
               const WebFolder* web = nullptr, CorsPolicy cors = {});
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Plain HTTP only on a loopback address: anywhere else it would carry
    // tickets and receipts across a network unencrypted. With TLS, any
    // address. False, with the reason, for an address that is refused.
    static bool MayListenOn(const boost::asio::ip::tcp::endpoint& where, bool tls,
                            std::string& error);

    // Listens (port 0: any free port) and starts the threads. False, with the
    // reason, when the address may not be listened on or cannot be bound.
    bool Start(const boost::asio::ip::tcp::endpoint& where, unsigned threads, std::string& error);
    // The bound address, with the real port.
    boost::asio::ip::tcp::endpoint LocalEndpoint() const;
    // Stops accepting, lets every connection finish the request it is
    // answering, closes the others and returns when the threads are done.
    void Stop();

private:
    void Accept();
    void OnAccept(const boost::system::error_code& ec, boost::asio::ip::tcp::socket socket);
    // Takes the connections already waiting to be accepted, a bounded burst.
    void TakeWaiting();
    void StartServing(boost::asio::ip::tcp::socket socket);
    static constexpr int MaxAcceptBurst = 256;
    template <class Stream>
    void Serve(boost::asio::ip::tcp::socket socket);
    // False once the server is stopping: the connection is not started.
    bool Track(const std::shared_ptr<OpenConnection>& connection);
    void Work();

    CloudService& service_;
    const HttpLimits limits_;
    ServerLog log_;
    const std::vector<SidePage*> pages_;
    TlsContext* const tls_;
    const WebFolder* const web_;
    const CorsPolicy cors_;
    boost::asio::io_context io_;
    // The acceptor and its retry timer share one strand, so that Stop can close
    // them while an accept completes.
    boost::asio::ip::tcp::acceptor acceptor_;
    boost::asio::steady_timer acceptRetry_;
    boost::asio::ip::tcp::endpoint local_;
    std::mutex mutex_;
    std::vector<std::weak_ptr<OpenConnection>> connections_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace paigow::cloud
