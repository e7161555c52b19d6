/*
 * Runs the program's serve command as a child process, with its settings and log in a scratch
 * directory. Start learns the port from the first line of output; Stop ends the process but leaves
 * the directory and options in place, so Start can launch it again on the same database.
 */
#include "cloud/HttpTestServer.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace paigow::cloud::test {

HttpTestServer::HttpTestServer(const std::string& settings, std::vector<std::string> options,
                               std::string database)
    : database_(std::move(database)) {
    const std::filesystem::path settingsFile = directory_ / "settings.json";
    testsupport::WriteBytes(settingsFile, settings);
    options_ = {"serve",    "--listen",   "127.0.0.1:0",        "--database",
                Database(), "--settings", settingsFile.string()};
    options_.insert(options_.end(), options.begin(), options.end());
    Start();
}

HttpTestServer::~HttpTestServer() {
    // A server the test left running must still exit with 0; its log is shown if it does not.
    if (Running()) {
        EXPECT_EQ(Stop(), 0) << Log();
    }
}

void HttpTestServer::Start() {
    process_ = std::make_unique<HttpTestProcess>(options_, directory_ / "server.log");
    const std::optional<std::string> line = process_->ReadLine();
    const std::string prefix = "listening on 127.0.0.1:";
    if (!line || !line->starts_with(prefix)) {
        // Ends the process before its log is read for the message.
        process_.reset();
        throw std::runtime_error("the server did not start:\n" + Log());
    }
    port_ = static_cast<unsigned short>(std::stoi(line->substr(prefix.size())));
}

// Needs a started process.
int HttpTestServer::Stop(int signal) {
    process_->Signal(signal);
    const int status = process_->Wait();
    process_.reset();
    return status;
}

std::string HttpTestServer::Database() const {
    if (!database_.empty()) return database_;
    return "sqlite:" + DatabaseFile().string();
}

std::string HttpTestServer::Log() const {
    return testsupport::ReadBytes(directory_ / "server.log");
}

HttpTestProcess::Outcome HttpTestServer::Operate(const std::vector<std::string>& args) const {
    std::vector<std::string> words{"--database", Database()};
    // The settings file is passed along only when the caller named the database; the default
    // SQLite file is opened without it.
    if (!database_.empty()) {
        words.insert(words.end(), {"--settings", (directory_ / "settings.json").string()});
    }
    words.insert(words.end(), args.begin(), args.end());
    return HttpTestProcess::Run(words);
}

}  // namespace paigow::cloud::test
