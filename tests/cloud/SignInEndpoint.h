#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "cloud/CloudRequest.h"
#include "cloud/CloudResponse.h"
#include "cloud/HttpTestClient.h"
#include "cloud/HttpTestServer.h"
#include "cloud/InProcessEndpoint.h"
#include "cloud/http/SidePage.h"

namespace paigow::cloud::test {

// The service with its identity pages as a sign-in test reaches them: in
// the test's process, each page's Handle called directly, or as a browser
// and an app reach `paigow-cloud serve` over HTTP.
class SignInEndpoint {
public:
    enum class Way { InProcess, Http };

    // database: over HTTP, a database to share with other servers; empty:
    // one of its own.
    SignInEndpoint(Way way, const std::string& settingsJson, const std::string& database = "");

    // A request to a side page; 404 when no page owns its path.
    SidePage::Answer Page(const SidePage::Request& request);
    // A call of the service's, as a game makes it.
    CloudResponse Call(const std::string& path, const nlohmann::json& body,
                       const std::string& ticket = "");

    bool ControlsTime() const { return inProcess != nullptr; }
    // In the test's process, sends the service's due outbox once and
    // answers true; over HTTP the server's own worker sends it: false.
    bool SendDueMessages();
    void AdvanceTime(std::chrono::seconds by);
    // The service's database file, to look into.
    std::filesystem::path DatabaseFile() const;

private:
    SidePage::Answer OverHttp(const SidePage::Request& request);

    std::unique_ptr<InProcessEndpoint> inProcess;
    std::vector<std::unique_ptr<SidePage>> pages;
    std::unique_ptr<HttpTestServer> server;
    std::unique_ptr<HttpTestClient> client;
};

}  // namespace paigow::cloud::test
