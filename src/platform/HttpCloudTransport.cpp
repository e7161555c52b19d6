/*
 * Sends cloud calls as HTTP POSTs and learns from their answers whether the service can be
 * reached. Send and Probe both judge an answer with FromService and store the result in one flag;
 * Reachable reads that flag and starts a probe while it is false. The flags have no lock, so the
 * client's callbacks must arrive on the thread that calls Reachable.
 */
#include "platform/HttpCloudTransport.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "engine/JsonValue.h"
#include "platform/NetworkState.h"

namespace paigow::platform {

namespace {

constexpr const char* TimePath = "/Client/GetTime";

// The character goes through unsigned char because tolower is undefined for negative values.
std::string Lowered(std::string_view text) {
    std::string lowered(text);
    std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lowered;
}

}  // namespace

HttpCloudTransport::HttpCloudTransport(std::unique_ptr<engine::HttpClient> httpClient,
                                       std::string base, const NetworkState* monitor)
    : HttpCloudTransport(std::move(httpClient), std::move(base), monitor, Options{}) {}

HttpCloudTransport::HttpCloudTransport(std::unique_ptr<engine::HttpClient> httpClient,
                                       std::string base, const NetworkState* monitor,
                                       Options transportOptions)
    : baseUrl(std::move(base)),
      network(monitor),
      options(transportOptions),
      client(std::move(httpClient)) {
    if (!client) throw std::invalid_argument("a cloud transport over HTTP needs a web client");
    while (!baseUrl.empty() && baseUrl.back() == '/') baseUrl.pop_back();
    loopback = IsLoopback(baseUrl);
}

HttpCloudTransport::~HttpCloudTransport() {
    client.reset();
}

bool HttpCloudTransport::IsLoopback(std::string_view url) {
    const std::string lowered = Lowered(url);
    const std::size_t scheme = lowered.find("://");
    if (scheme == std::string::npos) return false;
    std::string_view host = std::string_view(lowered).substr(scheme + 3);
    host = host.substr(0, host.find_first_of("/?#"));
    if (const std::size_t at = host.rfind('@'); at != std::string_view::npos) {
        host = host.substr(at + 1);
    }
    if (host.starts_with("[")) return host.starts_with("[::1]");
    host = host.substr(0, host.find(':'));
    const bool dottedNumbers = std::all_of(
        host.begin(), host.end(), [](char c) { return c == '.' || (c >= '0' && c <= '9'); });
    return host == "localhost" || (host.starts_with("127.") && dottedNumbers);
}

// The status is not looked at: an error reply with a JSON object still proves that the service is
// there.
bool HttpCloudTransport::FromService(const engine::HttpClient::Response& response) {
    if (!response.completed) return false;
    const std::optional<engine::JsonValue> body = engine::JsonValue::Parse(response.body);
    return body && body->IsObject();
}

void HttpCloudTransport::Send(Call call, Done done) {
    engine::HttpClient::Request request;
    request.method = "POST";
    request.url = baseUrl + call.path;
    request.headers.emplace_back("Content-Type", "application/json");
    if (!call.sessionTicket.empty()) {
        request.headers.emplace_back("X-Authorization", std::move(call.sessionTicket));
    }
    request.body = std::move(call.body);
    request.timeout = options.callTimeout;
    client->Send(std::move(request),
                 [this, done = std::move(done)](engine::HttpClient::Response response) {
                     // Judged before the body is moved out below, and before done runs, so that
                     // done already sees the new state. A proxy's page gives reached true here but
                     // leaves the transport unreachable.
                     reachable = FromService(response);
                     Answer answer;
                     answer.reached = response.completed;
                     answer.status = response.status;
                     answer.body = std::move(response.body);
                     answer.failure = std::move(response.failure);
                     if (done) done(std::move(answer));
                 });
}

// Answers from what is known now without waiting; a probe's result shows in a later call. The
// probing flag keeps repeated questions from sending a request each.
bool HttpCloudTransport::Reachable() const {
    if (!loopback && network != nullptr && network->Network() == NetworkState::State::Offline) {
        return false;
    }
    if (!reachable && !probing) Probe();
    return reachable;
}

void HttpCloudTransport::Probe() const {
    probing = true;
    engine::HttpClient::Request request;
    request.method = "POST";
    request.url = baseUrl + TimePath;
    request.headers.emplace_back("Content-Type", "application/json");
    request.body = "{}";
    request.timeout = options.probeTimeout;
    client->Send(std::move(request), [this](engine::HttpClient::Response response) {
        // Cleared whatever the outcome, so that after a failed probe the next question can send
        // another.
        probing = false;
        reachable = FromService(response);
    });
}

}  // namespace paigow::platform
