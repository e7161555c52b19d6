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
#include "cloud/http/HttpLimits.h"
#include "cloud/http/ServerLog.h"

namespace paigow::cloud {

class HttpConnection;

// The service over plain HTTP/1.1 on a loopback address. A few threads share
// every connection; each connection waits on the network without holding one,
// so a thousand kept-alive clients cost a thousand sockets, not threads.
class HttpServer {
public:
    // The service must outlive the server; log receives one line per request.
    HttpServer(CloudService& service, HttpLimits limits, std::ostream& log);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Plain HTTP only on a loopback address: anywhere else it would carry
    // tickets and receipts across a network unencrypted. False, with the
    // reason, for any other address.
    static bool MayListenOn(const boost::asio::ip::tcp::endpoint& where, std::string& error);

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
    // False once the server is stopping: the connection is not started.
    bool Track(const std::shared_ptr<HttpConnection>& connection);
    void Work();

    CloudService& service_;
    const HttpLimits limits_;
    ServerLog log_;
    boost::asio::io_context io_;
    // The acceptor and its retry timer share one strand, so that Stop can close
    // them while an accept completes.
    boost::asio::ip::tcp::acceptor acceptor_;
    boost::asio::steady_timer acceptRetry_;
    boost::asio::ip::tcp::endpoint local_;
    std::mutex mutex_;
    std::vector<std::weak_ptr<HttpConnection>> connections_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace paigow::cloud
