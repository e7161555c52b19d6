#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket/stream.hpp>
#include <chrono>
#include <deque>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace paigow::web::test {

// One WebSocket to a browser's DevTools endpoint: commands with their
// answers, and the events the browser sends between them. Every wait has a
// deadline, so a browser that hangs fails the test instead of hanging it; a
// connection that timed out or failed is not used again.
class DevToolsSocket {
public:
    using Clock = std::chrono::steady_clock;

    // path: the endpoint's path, "/devtools/browser/..." or "/devtools/page/...".
    DevToolsSocket(unsigned short port, const std::string& path,
                   std::chrono::milliseconds patience);
    ~DevToolsSocket();
    DevToolsSocket(const DevToolsSocket&) = delete;
    DevToolsSocket& operator=(const DevToolsSocket&) = delete;

    // Sends a command and returns its result; the browser's error answer, a
    // lost connection or the deadline throw std::runtime_error.
    nlohmann::json Call(const std::string& method, const nlohmann::json& params,
                        std::chrono::milliseconds patience);
    // Sends a command whose answer nobody waits for (the browser may go away
    // before it answers Browser.close).
    void Send(const std::string& method, const nlohmann::json& params,
              std::chrono::milliseconds patience);
    // Hands events to the listener until one is wanted or the deadline
    // passes; whether one was.
    bool WaitForEvent(const std::function<bool(const nlohmann::json&)>& wanted,
                      Clock::time_point deadline);
    // Every event read from now on (the ones waited for too) goes here first.
    void OnEvent(std::function<void(const nlohmann::json&)> listener);

private:
    int Post(const std::string& method, const nlohmann::json& params, Clock::time_point deadline);
    // The next message, or nothing when the deadline came first.
    std::optional<nlohmann::json> Next(Clock::time_point deadline);
    // Runs the connection's work until done() or the deadline.
    bool RunUntil(const std::function<bool()>& done, Clock::time_point deadline);
    void ArmRead();
    void Dispatch(const nlohmann::json& event);

    boost::asio::io_context io;
    boost::beast::websocket::stream<boost::asio::ip::tcp::socket> socket;
    boost::beast::flat_buffer incoming;
    std::deque<nlohmann::json> received;
    // Why the connection broke; empty while it works.
    std::string broken;
    std::function<void(const nlohmann::json&)> listener;
    int lastId = 0;
};

}  // namespace paigow::web::test
