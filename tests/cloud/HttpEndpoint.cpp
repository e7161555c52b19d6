#include "cloud/HttpEndpoint.h"

#include <gtest/gtest.h>

namespace paigow::cloud::test {

HttpEndpoint::HttpEndpoint(const std::string& settingsJson)
    : server_(settingsJson), client_(server_.Port()) {}

CloudResponse HttpEndpoint::Call(const CloudRequest& request) {
    if (std::optional<CloudResponse> answer = client_.Call(request)) return *std::move(answer);
    ADD_FAILURE() << "no answer over HTTP to " << request.path << "\n" << server_.Log();
    return CloudResponse{0, "", std::nullopt};
}

OperatorConsole::Result HttpEndpoint::Operate(const std::vector<std::string>& args) {
    HttpTestProcess::Outcome outcome = server_.Operate(args);
    const bool ok = outcome.status == 0;
    std::string text = ok ? std::move(outcome.out) : std::move(outcome.err);
    // The command line ends what it prints with a newline.
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return {ok, text};
}

EndpointFactory HttpEndpoint::Factory() {
    // Each mangled body is a round trip here; the server's own fuzz covers
    // the wire, so the suite's needs fewer of them.
    constexpr int FuzzedBodiesPerCall = 25;
    return {"Http", [] { return std::make_unique<HttpEndpoint>(); },
            [](const std::string& settingsJson) {
                return std::make_unique<HttpEndpoint>(settingsJson);
            },
            FuzzedBodiesPerCall};
}

}  // namespace paigow::cloud::test
