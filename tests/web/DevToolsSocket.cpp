/*
 * Speaks JSON over one WebSocket, making asynchronous network operations look blocking to the
 * caller. Nothing moves in the background: handlers run only while RunUntil drives the io_context,
 * which happens inside the constructor, Post and Next. A read is kept pending, so messages that
 * arrive while a command is being written queue up in received, and Next hands them out in order.
 * Once broken is set, Post refuses to send and Next throws as soon as the queue is empty.
 */
#include "web/DevToolsSocket.h"

#include <boost/asio/buffer.hpp>
#include <boost/asio/connect.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/websocket.hpp>
#include <stdexcept>

namespace paigow::web::test {

namespace asio = boost::asio;
namespace beast = boost::beast;
using json = nlohmann::json;

DevToolsSocket::DevToolsSocket(unsigned short port, const std::string& path,
                               std::chrono::milliseconds patience)
    : socket(io) {
    const Clock::time_point deadline = Clock::now() + patience;
    // A screenshot of the page is one message of a few megabytes at most.
    socket.read_message_max(64u << 20);
    // The browser listens on loopback: the connection is made or refused at once.
    socket.next_layer().connect({asio::ip::make_address("127.0.0.1"), port});
    bool done = false;
    beast::error_code result;
    socket.async_handshake("127.0.0.1:" + std::to_string(port), path, [&](beast::error_code error) {
        result = error;
        done = true;
    });
    if (!RunUntil([&] { return done; }, deadline))
        throw std::runtime_error("the browser did not take the DevTools connection to " + path);
    if (result)
        throw std::runtime_error("DevTools handshake with " + path +
                                 " failed: " + result.message());
    ArmRead();
}

DevToolsSocket::~DevToolsSocket() {
    // The pending read goes with the io_context, never to be called.
    beast::error_code ignored;
    socket.next_layer().close(ignored);
}

void DevToolsSocket::ArmRead() {
    // Each read arms its successor only after its own message is queued, so two reads never
    // overlap; after an error none is armed.
    socket.async_read(incoming, [this](beast::error_code error, std::size_t) {
        if (error) {
            broken = "the DevTools connection broke: " + error.message();
            return;
        }
        std::string text = beast::buffers_to_string(incoming.data());
        // Without this the next message would be appended to the old one, as the buffer keeps its
        // contents between reads.
        incoming.consume(incoming.size());
        json message = json::parse(text, nullptr, false);
        if (message.is_discarded()) {
            broken = "the browser sent a message that is not JSON: " + text.substr(0, 200);
            return;
        }
        received.push_back(std::move(message));
        ArmRead();
    });
}

// The condition is tested before the clock, so one that already holds succeeds even past the
// deadline. Handlers run one at a time, with a new test after each.
bool DevToolsSocket::RunUntil(const std::function<bool()>& done, Clock::time_point deadline) {
    while (!done()) {
        const Clock::time_point now = Clock::now();
        if (now >= deadline) return false;
        // An io_context that ran out of work stays stopped, and would run nothing more until
        // restarted.
        io.restart();
        io.run_one_for(deadline - now);
    }
    return true;
}

std::optional<json> DevToolsSocket::Next(Clock::time_point deadline) {
    if (!RunUntil([this] { return !received.empty() || !broken.empty(); }, deadline))
        return std::nullopt;
    if (received.empty()) throw std::runtime_error(broken);
    json message = std::move(received.front());
    received.pop_front();
    return message;
}

int DevToolsSocket::Post(const std::string& method, const json& params,
                         Clock::time_point deadline) {
    if (!broken.empty()) throw std::runtime_error(broken);
    // Ids start at 1, so the 0 that Call substitutes for a missing id matches no command.
    const int id = ++lastId;
    const std::string text = json{{"id", id}, {"method", method}, {"params", params}}.dump();
    bool done = false;
    beast::error_code result;
    socket.text(true);
    socket.async_write(asio::buffer(text), [&](beast::error_code error, std::size_t) {
        result = error;
        done = true;
    });
    if (!RunUntil([&] { return done; }, deadline)) {
        // The unfinished write still refers to this function's locals. Setting broken keeps
        // RunUntil from running its handler after they are gone.
        broken = "the browser took no " + method + " command in time";
        throw std::runtime_error(broken);
    }
    if (result) {
        broken = "sending " + method + " failed: " + result.message();
        throw std::runtime_error(broken);
    }
    return id;
}

void DevToolsSocket::Send(const std::string& method, const json& params,
                          std::chrono::milliseconds patience) {
    Post(method, params, Clock::now() + patience);
}

json DevToolsSocket::Call(const std::string& method, const json& params,
                          std::chrono::milliseconds patience) {
    // One deadline covers both sending and waiting for the answer.
    const Clock::time_point deadline = Clock::now() + patience;
    const int id = Post(method, params, deadline);
    while (true) {
        std::optional<json> message = Next(deadline);
        if (!message) {
            // The answer may still come; a later command must not take it for its own.
            broken = "the browser did not answer " + method + " in time";
            throw std::runtime_error(broken);
        }
        if (message->contains("method")) {
            Dispatch(*message);
            continue;
        }
        // Answers to earlier Send commands are dropped here: if Send used id 3 and this call 4,
        // answer 3 is skipped.
        if (message->value("id", 0) != id) continue;
        // An error answer leaves broken empty, so further commands can follow.
        if (message->contains("error"))
            throw std::runtime_error(method + " failed: " + (*message)["error"].dump());
        return message->value("result", json::object());
    }
}

// Answers read here are discarded, and a timeout leaves the connection usable.
bool DevToolsSocket::WaitForEvent(const std::function<bool(const json&)>& wanted,
                                  Clock::time_point deadline) {
    while (true) {
        std::optional<json> message = Next(deadline);
        if (!message) return false;
        if (!message->contains("method")) continue;
        Dispatch(*message);
        if (wanted(*message)) return true;
    }
}

void DevToolsSocket::OnEvent(std::function<void(const json&)> eventListener) {
    listener = std::move(eventListener);
}

// Runs inside the loops of Call and WaitForEvent, so a listener must not issue a Call itself: the
// nested loop could discard the outer one's answer.
void DevToolsSocket::Dispatch(const json& event) {
    if (listener) listener(event);
}

}  // namespace paigow::web::test
