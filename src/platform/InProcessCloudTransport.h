#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/PendingAnswers.h"
#include "save/CloudTransport.h"

namespace paigow::engine {
class Context;
class Log;
class MainThreadQueue;
}  // namespace paigow::engine

namespace paigow::cloud {
class CloudService;
}

namespace paigow::platform {

// The cloud service in this process: the game's default, working offline on
// a file in the data folder. Calls are answered one after another on a
// worker thread (the service's storage is SQLite, and the frame must not
// wait for the disk) and their answers posted to the main thread. Always
// reachable.
class InProcessCloudTransport final : public save::CloudTransport {
public:
    static constexpr const char* DatabaseFileName = "cloud.db";

    // A service of its own.
    InProcessCloudTransport(engine::MainThreadQueue& queue,
                            std::unique_ptr<cloud::CloudService> service);
    // A service shared with others (two apps on one service, in tests); it
    // must outlive the transport.
    InProcessCloudTransport(engine::MainThreadQueue& queue, cloud::CloudService& service);
    // Joins the worker; answers not yet delivered are dropped.
    ~InProcessCloudTransport() override;
    InProcessCloudTransport(const InProcessCloudTransport&) = delete;
    InProcessCloudTransport& operator=(const InProcessCloudTransport&) = delete;

    // The service on <dataFolder>/cloud.db with the default settings; null,
    // and logged, when the database cannot be opened.
    static std::unique_ptr<InProcessCloudTransport> Open(const std::filesystem::path& dataFolder,
                                                         engine::MainThreadQueue& queue,
                                                         const engine::Log& log);
    // Installs a transport on service as the context's CloudTransport (the
    // context must be an app's, for its main-thread queue).
    static InProcessCloudTransport& ProvideTo(engine::Context& context,
                                              cloud::CloudService& service);

    void Send(Call call, Done done) override;
    bool Reachable() const override { return true; }

private:
    struct Job {
        std::uint64_t id = 0;
        Call call;
    };

    void Work();

    std::unique_ptr<cloud::CloudService> owned;
    cloud::CloudService& service;
    PendingAnswers<Answer> pending;
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Job> jobs;
    bool stopping = false;
    // Last: started once everything it uses is there.
    std::thread worker;
};

}  // namespace paigow::platform
