/*
 * A small HTTP server for one path on the loopback address, run on its own thread. Start binds the
 * socket, makes a wake pipe and launches Serve, which takes one connection at a time and hands it
 * to Answer; Answer reads the request head, has ParseQuery split the query and sends back the page
 * the judge chose. The thread ends when the judge reports finished, which clears listening, or
 * when Stop writes to the pipe. Stop joins the thread before it touches the descriptors, since
 * Serve uses them until then.
 */
#include "platform/LoopbackRedirectListener.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

namespace paigow::platform {

namespace {

// A browser that opens the connection and says nothing is not waited on
// for ever.
constexpr int ReadTimeoutMilliseconds = 5000;

int HexValue(char digit) {
    if (digit >= '0' && digit <= '9') return digit - '0';
    if (digit >= 'a' && digit <= 'f') return digit - 'a' + 10;
    if (digit >= 'A' && digit <= 'F') return digit - 'A' + 10;
    return -1;
}

// Undoes form encoding: "a%20b+c" becomes "a b c". False means a percent sign without two hex
// digits after it.
bool Decode(const std::string& text, std::string& decoded) {
    decoded.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            decoded.push_back(' ');
        } else if (text[i] == '%') {
            // Both digits must lie inside the text. "%41" has size 3, so 0 + 2 passes and gives 4
            // * 16 + 1 = 65, the letter A; "%4" has size 2 and is refused.
            if (i + 2 >= text.size()) return false;
            const int high = HexValue(text[i + 1]);
            const int low = HexValue(text[i + 2]);
            if (high < 0 || low < 0) return false;
            decoded.push_back(static_cast<char>(high * 16 + low));
            i += 2;
        } else {
            decoded.push_back(text[i]);
        }
    }
    return true;
}

void SendAll(int connection, const std::string& text) {
    std::size_t sent = 0;
    while (sent < text.size()) {
        // One send may take only part of the text, hence the loop. MSG_NOSIGNAL turns a browser
        // that has hung up into an error return instead of a SIGPIPE, which by default ends the
        // process.
        const ssize_t n = ::send(connection, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return;
        sent += static_cast<std::size_t>(n);
    }
}

std::string Reply(int status, const std::string& page) {
    const char* reason = status == 200 ? "OK" : status == 404 ? "Not Found" : "Bad Request";
    return "HTTP/1.1 " + std::to_string(status) + " " + reason +
           "\r\nContent-Type: text/html; charset=utf-8\r\nCache-Control: no-store\r\n"
           "Referrer-Policy: no-referrer\r\nConnection: close\r\nContent-Length: " +
           std::to_string(page.size()) + "\r\n\r\n" + page;
}

}  // namespace

LoopbackRedirectListener::~LoopbackRedirectListener() {
    Stop();
}

bool LoopbackRedirectListener::ParseQuery(const std::string& text, Query& fields) {
    fields.clear();
    std::size_t start = 0;
    // The text is split before it is decoded, so an encoded "%26" stays inside its value. Empty
    // pairs are skipped and a name without "=" gets an empty value: "a=1&&b" gives a as "1" and b
    // as "". Each round moves start past the separator, so the last one ends at size + 1 and stops
    // the loop.
    while (start <= text.size()) {
        std::size_t end = text.find('&', start);
        if (end == std::string::npos) end = text.size();
        const std::string pair = text.substr(start, end - start);
        if (!pair.empty()) {
            const std::size_t equals = pair.find('=');
            std::string name;
            std::string value;
            if (!Decode(pair.substr(0, equals), name)) return false;
            if (equals != std::string::npos && !Decode(pair.substr(equals + 1), value))
                return false;
            // A field given twice is someone's trick, not a provider's answer.
            if (!fields.emplace(std::move(name), std::move(value)).second) return false;
        }
        start = end + 1;
    }
    return true;
}

bool LoopbackRedirectListener::Start(Judge visitJudge, std::string& error) {
    Stop();
    judge = std::move(visitJudge);
    socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0) {
        error = std::string("no socket: ") + std::strerror(errno);
        return false;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel choose a free port; getsockname then reads back which one, for
    // RedirectUri.
    address.sin_port = 0;
    socklen_t length = sizeof(address);
    if (::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(socket, 8) != 0 ||
        ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        error = std::string("no loopback port: ") + std::strerror(errno);
        ::close(socket);
        socket = -1;
        return false;
    }
    port = ntohs(address.sin_port);
    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0) {
        error = std::string("no pipe: ") + std::strerror(errno);
        ::close(socket);
        socket = -1;
        return false;
    }
    wakeRead = pipeEnds[0];
    wakeWrite = pipeEnds[1];
    // Set before the thread exists, because Serve runs only while this is true.
    listening = true;
    thread = std::thread([this] { Serve(); });
    return true;
}

// May be called again, or without a Start: closed descriptors are held as -1 and skipped. It must
// not be called from the judge, which runs on the very thread joined here.
void LoopbackRedirectListener::Stop() {
    if (thread.joinable()) {
        const char wake = 1;
        [[maybe_unused]] const ssize_t written = ::write(wakeWrite, &wake, 1);
        thread.join();
    }
    for (int* fd : {&socket, &wakeRead, &wakeWrite}) {
        if (*fd >= 0) ::close(*fd);
        *fd = -1;
    }
    listening = false;
}

std::string LoopbackRedirectListener::RedirectUri() const {
    return "http://127.0.0.1:" + std::to_string(port) + Path;
}

void LoopbackRedirectListener::Serve() {
    while (listening) {
        pollfd waits[2] = {{socket, POLLIN, 0}, {wakeRead, POLLIN, 0}};
        if (::poll(waits, 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        // The wake byte is never read; the pipe is closed in Stop and made anew by Start.
        if (waits[1].revents != 0) break;
        if ((waits[0].revents & POLLIN) == 0) continue;
        const int connection = ::accept4(socket, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) continue;
        Answer(connection);
        ::close(connection);
    }
    listening = false;
    // No browser reaches the port once the sign-in has ended.
    ::shutdown(socket, SHUT_RDWR);
    ::close(socket);
    socket = -1;
}

void LoopbackRedirectListener::Answer(int connection) {
    std::string request;
    char buffer[1024];
    while (request.find("\r\n\r\n") == std::string::npos) {
        pollfd wait{connection, POLLIN, 0};
        // The limit holds for each wait, not for the whole request. A browser that stays silent or
        // hangs up gets no reply, only a closed connection.
        if (::poll(&wait, 1, ReadTimeoutMilliseconds) <= 0) return;
        const ssize_t n = ::recv(connection, buffer, sizeof(buffer), 0);
        if (n <= 0) return;
        request.append(buffer, static_cast<std::size_t>(n));
        if (request.size() > LongestRequest) {
            SendAll(connection, Reply(400, "Too long."));
            return;
        }
    }
    // "GET /signed-in?query HTTP/1.1"
    const std::size_t lineEnd = request.find("\r\n");
    const std::string line = request.substr(0, lineEnd);
    const std::size_t space = line.find(' ');
    const std::size_t lastSpace = line.rfind(' ');
    if (space == std::string::npos || lastSpace <= space || line.substr(0, space) != "GET") {
        SendAll(connection, Reply(400, "Not a sign-in."));
        return;
    }
    // For "GET /signed-in?code=a HTTP/1.1" the spaces are at 3 and 21, so the target is the 21 - 3
    // - 1 = 17 characters between them.
    const std::string target = line.substr(space + 1, lastSpace - space - 1);
    const std::size_t question = target.find('?');
    if (target.substr(0, question) != Path) {
        SendAll(connection, Reply(404, "Nothing here."));
        return;
    }
    Query query;
    if (question == std::string::npos || !ParseQuery(target.substr(question + 1), query)) {
        SendAll(connection, Reply(400, "Not a sign-in."));
        return;
    }
    const Verdict verdict = judge(query);
    SendAll(connection, Reply(verdict.status, verdict.page));
    // Cleared only after the page has been sent; Serve then closes this connection and, finding
    // the flag false, the listening socket.
    if (verdict.finished) listening = false;
}

}  // namespace paigow::platform
