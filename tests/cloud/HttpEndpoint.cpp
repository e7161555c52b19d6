/*
 * Puts a real server process and an HTTP client behind the CloudEndpoint interface, so that tests
 * written for that interface also exercise the wire. Call sends a request through the client,
 * Operate runs a command line against the server's database, and Factory packs both ways of making
 * an endpoint for a parameterized suite.
 */
#include "cloud/HttpEndpoint.h"

#include <gtest/gtest.h>

#include "cloud/HttpsCertificates.h"

namespace paigow::cloud::test {

namespace {

std::vector<std::string> ServeOptions(HttpEndpoint::Transport transport) {
    if (transport == HttpEndpoint::Transport::Plain) return {};
    return HttpsCertificates::Shared().ServeOptions();
}

HttpTestClient ClientOf(const HttpTestServer& server, HttpEndpoint::Transport transport) {
    if (transport == HttpEndpoint::Transport::Plain) return HttpTestClient(server.Port());
    return HttpTestClient(server.Port(), {HttpsCertificates::Shared().Ca()});
}

}  // namespace

// The client needs the port of a running server, so server_ must stay declared before client_:
// members are built in that order.
HttpEndpoint::HttpEndpoint(const std::string& settingsJson, Transport transport,
                           const std::string& database)
    : server_(settingsJson, ServeOptions(transport), database),
      client_(ClientOf(server_, transport)) {}

CloudResponse HttpEndpoint::Call(const CloudRequest& request) {
    if (std::optional<CloudResponse> answer = client_.Call(request)) return *std::move(answer);
    ADD_FAILURE() << "no answer over HTTP to " << request.path << "\n" << server_.Log();
    // No HTTP answer has status 0, so the caller's own checks fail too and need no special case
    // for a lost answer.
    return CloudResponse{0, "", std::nullopt};
}

OperatorConsole::Result HttpEndpoint::Operate(const std::vector<std::string>& args) {
    HttpTestProcess::Outcome outcome = server_.Operate(args);
    const bool ok = outcome.status == 0;
    // A command reports success on standard output and failure on standard error; only the one
    // that fits the status is kept.
    std::string text = ok ? std::move(outcome.out) : std::move(outcome.err);
    // The command line ends what it prints with a newline.
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return {ok, text};
}

EndpointFactory HttpEndpoint::Factory(Transport transport) {
    // Each mangled body is a round trip here; the server's own fuzz covers
    // the wire, so the suite's needs fewer of them.
    constexpr int FuzzedBodiesPerCall = 25;
    // The lambdas run after this function has returned, so they hold the transport by value.
    return {transport == Transport::Tls ? "Https" : "Http",
            [transport] { return std::make_unique<HttpEndpoint>("{}", transport); },
            [transport](const std::string& settingsJson) {
                return std::make_unique<HttpEndpoint>(settingsJson, transport);
            },
            FuzzedBodiesPerCall};
}

}  // namespace paigow::cloud::test
