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
    enum class Transport { Plain, Tls };

    // settingsJson: the text of the server's --settings file. Over TLS the
    // server has the test CA's certificate and the client trusts that CA.
    // database: the --database it serves, when not a fresh SQLite file of
    // its own.
    explicit HttpEndpoint(const std::string& settingsJson = "{}",
                          Transport transport = Transport::Plain, const std::string& database = {});

    CloudResponse Call(const CloudRequest& request) override;
    OperatorConsole::Result Operate(const std::vector<std::string>& args) override;

    static EndpointFactory Factory(Transport transport = Transport::Plain);

private:
    HttpTestServer server_;
    HttpTestClient client_;
};

}  // namespace paigow::cloud::test
