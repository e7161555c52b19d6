#pragma once

#include <memory>
#include <string>
#include <vector>

#include "cloud/HttpTestProcess.h"
#include "engine/ScratchDirectory.h"

namespace paigow::platform::test {

// `paigow-cloud serve` on 127.0.0.1, on a database in a folder of its own,
// as an operator runs it. It can be stopped and started again on the same
// port, as a server that goes away and comes back.
class CloudServerProcess {
public:
    // options: more serve options (TLS files, say).
    explicit CloudServerProcess(std::vector<std::string> options = {});
    // With the settings file's text given (hosted identity providers, say).
    CloudServerProcess(std::vector<std::string> options, const std::string& settingsJson);
    ~CloudServerProcess();

    // On the port of the last start (any free one the first time).
    void Start();
    void Stop();

    unsigned short Port() const { return port; }
    std::string Url(const std::string& scheme = "http") const;
    std::string Log() const;
    // Runs an operator's command (`paigow-cloud --database ... args...`) on
    // the server's database while it serves.
    cloud::test::HttpTestProcess::Outcome Operate(const std::vector<std::string>& args) const;

private:
    testsupport::ScratchDirectory folder;
    std::vector<std::string> extra;
    std::unique_ptr<cloud::test::HttpTestProcess> process;
    unsigned short port = 0;
};

// A loopback port that takes connections and never says a word: a server
// that hangs.
class SilentServer {
public:
    SilentServer();
    ~SilentServer();
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;

    std::string Url() const;

private:
    int socket = -1;
    unsigned short port = 0;
};

}  // namespace paigow::platform::test
