#pragma once

#include <memory>
#include <string>
#include <vector>

#include "cloud/CloudEndpoint.h"
#include "cloud/HttpTestClient.h"
#include "cloud/HttpTestServer.h"

namespace paigow::cloud::test {

// The service as a game reaches a server: every call over one kept-alive
// HTTP connection to a paigow-cloud process, every operator command as a
// paigow-cloud process of its own on the same database.
class HttpEndpoint : public CloudEndpoint {
public:
    // settingsJson: the text of the server's --settings file.
    explicit HttpEndpoint(const std::string& settingsJson = "{}");

    CloudResponse Call(const CloudRequest& request) override;
    OperatorConsole::Result Operate(const std::vector<std::string>& args) override;

    static EndpointFactory Factory();

private:
    HttpTestServer server_;
    HttpTestClient client_;
};

}  // namespace paigow::cloud::test
