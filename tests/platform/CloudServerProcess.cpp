/*
 * Runs paigow-cloud as a child process for tests, and offers a socket that accepts connections but
 * never answers. The settings are written to a scratch folder before the start, and the port is
 * read back from the server's first line of output. Folder and port outlive a stop, so a later
 * start serves the same database at the same address.
 */
#include "platform/CloudServerProcess.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace paigow::platform::test {

CloudServerProcess::CloudServerProcess(std::vector<std::string> options)
    : extra(std::move(options)) {
    testsupport::WriteBytes(folder / "settings.json", R"({"requestsPerMinute": 1000000})");
    Start();
}

CloudServerProcess::CloudServerProcess(std::vector<std::string> options,
                                       const std::string& settingsJson)
    : extra(std::move(options)) {
    testsupport::WriteBytes(folder / "settings.json", settingsJson);
    Start();
}

CloudServerProcess::~CloudServerProcess() {
    // Stop uses process unchecked, and a test may already have stopped the server.
    if (process) Stop();
}

void CloudServerProcess::Start() {
    // The port is 0 on the first start, which lets the system choose a free one; later starts ask
    // for the one stored below.
    std::vector<std::string> args{"serve",
                                  "--listen",
                                  "127.0.0.1:" + std::to_string(port),
                                  "--database",
                                  "sqlite:" + (folder / "cloud.db").string(),
                                  "--settings",
                                  (folder / "settings.json").string()};
    args.insert(args.end(), extra.begin(), extra.end());
    process = std::make_unique<cloud::test::HttpTestProcess>(args, folder / "server.log");
    const std::optional<std::string> line = process->ReadLine();
    const std::string prefix = "listening on 127.0.0.1:";
    if (!line || !line->starts_with(prefix)) {
        // After a failed restart the destructor finds no process and does not try to stop one.
        process.reset();
        throw std::runtime_error("paigow-cloud did not start:\n" + Log());
    }
    port = static_cast<unsigned short>(std::stoi(line->substr(prefix.size())));
}

void CloudServerProcess::Stop() {
    // Waiting for the exit means that the port and the database are free again when Stop returns.
    // The server must be running.
    process->Signal(SIGTERM);
    process->Wait();
    process.reset();
}

std::string CloudServerProcess::Url(const std::string& scheme) const {
    return scheme + "://127.0.0.1:" + std::to_string(port);
}

std::string CloudServerProcess::Log() const {
    return testsupport::ReadBytes(folder / "server.log");
}

cloud::test::HttpTestProcess::Outcome CloudServerProcess::Operate(
    const std::vector<std::string>& args) const {
    std::vector<std::string> words{"--database", "sqlite:" + (folder / "cloud.db").string()};
    words.insert(words.end(), args.begin(), args.end());
    return cloud::test::HttpTestProcess::Run(words);
}

SilentServer::SilentServer() {
    // Close-on-exec keeps child processes from inheriting the socket and holding the port open
    // after this object is gone.
    socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The kernel completes the handshakes of the backlog; nobody reads.
    if (socket < 0 || bind(socket, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        listen(socket, 16) != 0 ||
        getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        throw std::runtime_error("no silent server");
    }
    // The address was bound with port 0, so the port the kernel chose is known only from
    // getsockname.
    port = ntohs(address.sin_port);
}

SilentServer::~SilentServer() {
    if (socket >= 0) close(socket);
}

std::string SilentServer::Url() const {
    return "http://127.0.0.1:" + std::to_string(port);
}

}  // namespace paigow::platform::test
