#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "engine/HttpClient.h"
#include "platform/PendingAnswers.h"

namespace paigow::engine {
class Log;
class MainThreadQueue;
}  // namespace paigow::engine

namespace paigow::platform {

// Web requests on libcurl: one worker thread drives every transfer through a
// multi handle, and answers are posted to the main thread. Certificates and
// host names are always checked; http:// and https:// only, no redirects.
// Nothing of a URL or a header reaches the log or a failure text, since an
// access key or a session ticket may be in them.
class CurlHttpClient final : public engine::HttpClient {
public:
    struct Options {
        // Trusted authorities in this PEM file instead of the system's (a
        // private server's own CA, or a test's).
        std::optional<std::filesystem::path> caFile;
        std::chrono::milliseconds connectTimeout{5'000};
        // A longer answer is refused: nothing the game asks for is this big.
        std::size_t largestAnswer = 8 * 1024 * 1024;
    };

    CurlHttpClient(engine::MainThreadQueue& queue, const engine::Log& log);
    CurlHttpClient(engine::MainThreadQueue& queue, const engine::Log& log, Options options);
    // Joins the worker; transfers still running are cut off and their
    // answers never delivered.
    ~CurlHttpClient() override;
    CurlHttpClient(const CurlHttpClient&) = delete;
    CurlHttpClient& operator=(const CurlHttpClient&) = delete;

    void Send(Request request, Done done) override;

private:
    struct Transfer;
    struct Handles;

    void Work();
    // Why a request cannot be sent at all; empty when it can.
    static std::string Refusal(const Request& request);
    void Start(std::unique_ptr<Transfer> transfer);
    void Finish(Transfer& transfer, int result);

    const engine::Log& log;
    Options options;
    PendingAnswers<Response> pending;
    std::unique_ptr<Handles> handles;
    std::mutex mutex;
    std::vector<std::unique_ptr<Transfer>> incoming;
    bool stopping = false;
    std::thread worker;
};

}  // namespace paigow::platform
