#include "cloud/SignInEndpoint.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace paigow::cloud::test {

SignInEndpoint::SignInEndpoint(Way way, const std::string& settingsJson,
                               const std::string& database) {
    if (way == Way::InProcess) {
        inProcess = std::make_unique<InProcessEndpoint>(settingsJson);
        pages = inProcess->Service().IdentityPages();
    } else {
        server =
            std::make_unique<HttpTestServer>(settingsJson, std::vector<std::string>{}, database);
        client = std::make_unique<HttpTestClient>(server->Port());
    }
}

SidePage::Answer SignInEndpoint::Page(const SidePage::Request& request) {
    if (client) return OverHttp(request);
    const std::string_view path =
        std::string_view(request.target)
            .substr(0, std::min(request.target.find('?'), request.target.size()));
    for (const std::unique_ptr<SidePage>& page : pages) {
        if (page->Owns(path)) return page->Handle(request);
    }
    return SidePage::Answer{404, "application/json", {}, "{}"};
}

bool SignInEndpoint::SendDueMessages() {
    if (!inProcess) return false;
    inProcess->Service().SendDueMessages();
    return true;
}

SidePage::Answer SignInEndpoint::OverHttp(const SidePage::Request& request) {
    std::string raw = request.method + " " + request.target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    for (const auto& [name, value] : request.headers) raw += name + ": " + value + "\r\n";
    raw += "Content-Length: " + std::to_string(request.body.size()) + "\r\n\r\n" + request.body;
    SidePage::Answer answer{0, "", {}, ""};
    if (!client->Send(raw)) {
        ADD_FAILURE() << "cannot send to the server\n" << server->Log();
        return answer;
    }
    const std::optional<HttpTestClient::Response> response = client->Read();
    if (!response) {
        ADD_FAILURE() << "no answer from the server\n" << server->Log();
        return answer;
    }
    answer.status = static_cast<int>(response->result_int());
    for (const auto& field : *response) {
        const std::string name(field.name_string());
        const std::string value(field.value());
        if (name == "Content-Type") {
            answer.contentType = value;
        } else {
            answer.headers.emplace_back(name, value);
        }
    }
    answer.body = response->body();
    return answer;
}

CloudResponse SignInEndpoint::Call(const std::string& path, const nlohmann::json& body,
                                   const std::string& ticket) {
    CloudRequest request;
    request.path = path;
    request.body = body.dump();
    request.authorization = ticket;
    if (inProcess) return inProcess->Call(request);
    if (std::optional<CloudResponse> answer = client->Call(request)) return *std::move(answer);
    ADD_FAILURE() << "no answer over HTTP to " << path << "\n" << server->Log();
    return CloudResponse{0, "", std::nullopt};
}

void SignInEndpoint::AdvanceTime(std::chrono::seconds by) {
    if (inProcess) inProcess->AdvanceTime(by);
}

std::filesystem::path SignInEndpoint::DatabaseFile() const {
    return inProcess ? inProcess->DatabaseFile() : server->DatabaseFile();
}

}  // namespace paigow::cloud::test
