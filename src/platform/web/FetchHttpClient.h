#pragma once

#include <memory>

#include "engine/HttpClient.h"

namespace paigow::engine {
class MainThreadQueue;
}  // namespace paigow::engine

namespace paigow::platform {

// Web requests in the browser, on its fetch (emscripten's): the browser checks
// certificates and applies the page's origin rules, so a server elsewhere must
// answer CORS for the page's origin. Answers are posted to the main thread;
// none arrives once the client is gone. http:// and https:// only. Nothing of
// a URL or a header reaches a failure text (a session ticket may be in them).
class FetchHttpClient final : public engine::HttpClient {
public:
    explicit FetchHttpClient(engine::MainThreadQueue& queue);
    ~FetchHttpClient() override = default;
    FetchHttpClient(const FetchHttpClient&) = delete;
    FetchHttpClient& operator=(const FetchHttpClient&) = delete;

    void Send(Request request, Done done) override;

private:
    engine::MainThreadQueue& queue;
    // The requests in flight hold it weakly: expired, the client has gone.
    std::shared_ptr<int> lifetime = std::make_shared<int>(0);
};

}  // namespace paigow::platform
