#pragma once

#include <csignal>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "cloud/HttpTestProcess.h"
#include "engine/ScratchDirectory.h"

namespace paigow::cloud::test {

// `paigow-cloud serve` on loopback, on a database of its own in a fresh
// temporary directory, as an operator starts it. Stopped with SIGTERM when
// the test is done, which must end it with status 0.
class HttpTestServer {
public:
    // settings: the text of its --settings file; options: more serve options;
    // database: the --database to serve, when not a file of its own (the
    // operator commands then get the same --settings, as they would have no
    // file beside the database to find keys in).
    explicit HttpTestServer(const std::string& settings = R"({"requestsPerMinute": 1000000})",
                            std::vector<std::string> options = {}, std::string database = {});
    ~HttpTestServer();
    HttpTestServer(const HttpTestServer&) = delete;
    HttpTestServer& operator=(const HttpTestServer&) = delete;

    // Serves the same database again once stopped; the port is a new one.
    void Start();
    // Signals the server and waits: its exit status.
    int Stop(int signal = SIGTERM);
    bool Running() const { return process_ != nullptr; }

    unsigned short Port() const { return port_; }
    // "sqlite:PATH" (or the database given), as the command line names it.
    std::string Database() const;
    std::filesystem::path DatabaseFile() const { return directory_ / "cloud.db"; }
    // What the server has written to standard error.
    std::string Log() const;
    // `paigow-cloud --database DB args...` on the same database.
    HttpTestProcess::Outcome Operate(const std::vector<std::string>& args) const;

private:
    testsupport::ScratchDirectory directory_;
    std::string database_;
    std::vector<std::string> options_;
    std::unique_ptr<HttpTestProcess> process_;
    unsigned short port_ = 0;
};

}  // namespace paigow::cloud::test
