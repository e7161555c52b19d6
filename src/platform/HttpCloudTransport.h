#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

#include "engine/HttpClient.h"
#include "save/CloudTransport.h"

namespace paigow::platform {

class NetworkState;

// The cloud service on a server: each call is a POST of its JSON body to
// <base URL><path>, with the session ticket in the X-Authorization header.
// Reachable until a call gets no answer from the service, then unreachable
// until one does; asked while unreachable, it sends one GetTime in the
// background to find out. Where the machine says it is offline, a server
// elsewhere is unreachable without asking.
class HttpCloudTransport final : public save::CloudTransport {
public:
    struct Options {
        std::chrono::milliseconds callTimeout{15'000};
        std::chrono::milliseconds probeTimeout{5'000};
    };

    // network may be null (nobody to ask); it must outlive the transport.
    HttpCloudTransport(std::unique_ptr<engine::HttpClient> client, std::string baseUrl,
                       const NetworkState* network = nullptr);
    HttpCloudTransport(std::unique_ptr<engine::HttpClient> client, std::string baseUrl,
                       const NetworkState* network, Options options);
    ~HttpCloudTransport() override;
    HttpCloudTransport(const HttpCloudTransport&) = delete;
    HttpCloudTransport& operator=(const HttpCloudTransport&) = delete;

    void Send(Call call, Done done) override;
    bool Reachable() const override;

    // Whether a URL names this machine, which no network state can cut off.
    static bool IsLoopback(std::string_view url);

private:
    // An answer came back and it is the service's (a JSON envelope), not a
    // proxy's page.
    static bool FromService(const engine::HttpClient::Response& response);
    void Probe() const;

    std::string baseUrl;
    const NetworkState* network;
    Options options;
    bool loopback = false;
    mutable bool reachable = true;
    mutable bool probing = false;
    // Last: destroyed first, so that no answer arrives at a half-gone transport.
    std::unique_ptr<engine::HttpClient> client;
};

}  // namespace paigow::platform
