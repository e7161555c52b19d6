/*
 * Runs a small TCP forwarder on loopback with one accepting thread and one thread for each client
 * connection. Each connection thread opens its own link to the server, copies answers back unread,
 * and takes the client's bytes apart into requests so that it can stop at the held one. A held
 * request raises a count under the mutex and wakes whoever waits for it. One byte in the stop pipe
 * ends all the threads, and the destructor joins them before it closes the shared descriptors.
 */
#include "frontend/HoldingProxy.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <exception>
#include <stdexcept>

namespace paigow::frontend::test {

namespace {

// Loops because send may take only part of the bytes. MSG_NOSIGNAL turns a write to a closed peer
// into a plain failure; otherwise SIGPIPE could end the whole test program.
bool SendAll(int socket, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t sent = send(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

// "POST /Client/GetTime HTTP/1.1" gives "/Client/GetTime".
std::string_view TargetOf(std::string_view requestLine) {
    // A line without a space gives an empty target. The query is cut off too: "GET /a?x=1
    // HTTP/1.1" gives "/a".
    const std::size_t start = requestLine.find(' ');
    if (start == std::string_view::npos) return {};
    std::string_view target = requestLine.substr(start + 1);
    target = target.substr(0, target.find(' '));
    return target.substr(0, target.find('?'));
}

// The game's client sends every body with its length, never in chunks.
std::size_t ContentLength(std::string_view head) {
    constexpr std::string_view name = "content-length:";
    std::size_t lineStart = 0;
    while (lineStart < head.size()) {
        std::size_t lineEnd = head.find("\r\n", lineStart);
        if (lineEnd == std::string_view::npos) lineEnd = head.size();
        // Header names are case-insensitive, so a lowered copy of the line is compared.
        // "Content-Length: 12" gives 12, as stoul skips the space after the colon. A head without
        // the header counts as having no body.
        std::string line(head.substr(lineStart, lineEnd - lineStart));
        std::transform(line.begin(), line.end(), line.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (line.starts_with(name)) return std::stoul(line.substr(name.size()));
        lineStart = lineEnd + 2;
    }
    return 0;
}

// Returns a connected socket that the caller must close, or -1 with nothing left open.
int ConnectTo(unsigned short port) {
    const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0) return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    if (connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(socket);
        return -1;
    }
    return socket;
}

}  // namespace

HoldingProxy::HoldingProxy(unsigned short serverPort, std::string heldPath)
    : target(serverPort), held(std::move(heldPath)) {
    if (pipe2(stopPipe, O_CLOEXEC) != 0) throw std::runtime_error("no pipe for the proxy");
    listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // The port stays 0, which lets the kernel pick a free one; getsockname reads it back below for
    // Url.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        listen(listener, 16) != 0 ||
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        throw std::runtime_error("the proxy cannot listen on loopback");
    }
    port = ntohs(address.sin_port);
    // Started last, because the thread uses the listener and the stop pipe from its first moment.
    acceptor = std::thread([this] { Accept(); });
}

HoldingProxy::~HoldingProxy() {
    const char stop = 0;
    // No thread reads this byte, so the pipe stays readable and wakes every poll, however late it
    // starts. If the write failed, the joins below would wait for ever, hence the hard stop.
    if (write(stopPipe[1], &stop, 1) != 1) std::terminate();
    acceptor.join();
    // The acceptor has ended: nobody adds a connection any more.
    for (std::thread& connection : connections) connection.join();
    close(listener);
    close(stopPipe[0]);
    close(stopPipe[1]);
}

std::string HoldingProxy::Url() const {
    return "http://127.0.0.1:" + std::to_string(port);
}

bool HoldingProxy::WaitForHeld(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex);
    // The condition is tested before waiting, so a request held earlier returns true at once. The
    // count never goes down, so later calls also return true at once.
    return heldArrived.wait_for(lock, limit, [this] { return heldCount > 0; });
}

int HoldingProxy::HeldCount() const {
    std::lock_guard lock(mutex);
    return heldCount;
}

void HoldingProxy::NoteHeld() {
    {
        // The lock ends before the notify, so the woken thread need not wait for it.
        std::lock_guard lock(mutex);
        ++heldCount;
    }
    heldArrived.notify_all();
}

void HoldingProxy::Accept() {
    while (true) {
        pollfd waits[2] = {{listener, POLLIN, 0}, {stopPipe[0], POLLIN, 0}};
        // A failed poll, such as one broken off by a signal, is simply tried again.
        if (poll(waits, 2, -1) < 0) continue;
        if (waits[1].revents != 0) return;
        const int client = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) continue;
        std::lock_guard lock(mutex);
        connections.emplace_back([this, client] { Pump(client); });
    }
}

void HoldingProxy::Pump(int client) {
    int server = ConnectTo(target);
    if (server < 0) {
        close(client);
        return;
    }
    // Client bytes that are not yet passed on, since a request head may arrive in several reads.
    // Together with bodyLeft it carries the parsing state from one read to the next.
    std::string pending;
    std::size_t bodyLeft = 0;
    bool holding = false;
    char buffer[16384];
    while (true) {
        pollfd waits[3] = {{client, POLLIN, 0}, {server, POLLIN, 0}, {stopPipe[0], POLLIN, 0}};
        if (poll(waits, 3, -1) < 0) continue;
        if (waits[2].revents != 0) break;
        if (waits[0].revents != 0) {
            // Reading goes on while holding, though the bytes are dropped, so that the client's
            // own close is noticed and ends the thread.
            const ssize_t got = read(client, buffer, sizeof buffer);
            if (got <= 0) break;
            // Past a held request nothing of this connection goes on.
            if (!holding) {
                pending.append(buffer, static_cast<std::size_t>(got));
                holding = !ForwardRequests(pending, bodyLeft, server);
            }
        }
        if (waits[1].revents != 0) {
            const ssize_t got = read(server, buffer, sizeof buffer);
            if (got <= 0) {
                // A held call stays open however the server ends its side:
                // the game must see no answer at all, not a closed connection.
                if (!holding) break;
                close(server);
                // poll skips negative descriptors, so from here on the loop waits for the client
                // and the stop pipe alone.
                server = -1;
                continue;
            }
            if (!SendAll(client, std::string_view(buffer, static_cast<std::size_t>(got)))) break;
        }
    }
    close(client);
    if (server >= 0) close(server);
}

bool HoldingProxy::ForwardRequests(std::string& pending, std::size_t& bodyLeft, int server) {
    while (!pending.empty()) {
        // Body bytes pass uninspected. With a length of 12 and 5 body bytes already here, 5 go
        // out, bodyLeft falls to 7, and the next read's first 7 bytes finish the body before a new
        // head is looked for.
        if (bodyLeft > 0) {
            const std::size_t part = std::min(bodyLeft, pending.size());
            SendAll(server, std::string_view(pending).substr(0, part));
            pending.erase(0, part);
            bodyLeft -= part;
            continue;
        }
        const std::size_t headEnd = pending.find("\r\n\r\n");
        // The head is not complete yet: keep it and wait for more bytes.
        if (headEnd == std::string::npos) return true;
        const std::string_view head = std::string_view(pending).substr(0, headEnd + 4);
        // An empty held path must be ruled out first, or it would match a request line without a
        // target.
        if (!held.empty() && TargetOf(head.substr(0, head.find("\r\n"))) == held) {
            pending.clear();
            NoteHeld();
            return false;
        }
        bodyLeft = ContentLength(head);
        // The head is a view into pending, so it has to be sent before the erase.
        SendAll(server, head);
        pending.erase(0, headEnd + 4);
    }
    return true;
}

}  // namespace paigow::frontend::test
