/*
 * Runs the cloud service on a worker thread and hands its answers back through the main-thread
 * queue. Send registers the callback under an id and queues a job with that id; Work takes jobs in
 * order, calls the service and delivers each answer to its id. The mutex guards the job queue and
 * the stopping flag, not the service call.
 */
#include "platform/InProcessCloudTransport.h"

#include <stdexcept>

#include "cloud/CloudService.h"
#include "engine/Context.h"
#include "engine/Log.h"
#include "engine/MainThreadQueue.h"

namespace paigow::platform {

namespace {

// How the service knows the caller: one peer, the game beside it.
constexpr const char* Peer = "in-process";

}  // namespace

// The null check sits in the initialiser of service, so a missing service throws before the worker
// starts. It relies on owned being declared ahead of service.
InProcessCloudTransport::InProcessCloudTransport(engine::MainThreadQueue& queue,
                                                 std::unique_ptr<cloud::CloudService> own)
    : owned(std::move(own)),
      service(owned ? *owned : throw std::invalid_argument("no cloud service")),
      pending(queue),
      worker([this] { Work(); }) {}

InProcessCloudTransport::InProcessCloudTransport(engine::MainThreadQueue& queue,
                                                 cloud::CloudService& shared)
    : service(shared), pending(queue), worker([this] { Work(); }) {}

// The flag is set under the lock so that the worker cannot miss it between its test and its wait.
// Queued jobs are discarded, but one already running finishes; DropAll comes after the join to
// catch its answer too.
InProcessCloudTransport::~InProcessCloudTransport() {
    {
        const std::lock_guard lock(mutex);
        stopping = true;
        jobs.clear();
    }
    wake.notify_all();
    worker.join();
    pending.DropAll();
}

std::unique_ptr<InProcessCloudTransport> InProcessCloudTransport::Open(
    const std::filesystem::path& dataFolder, engine::MainThreadQueue& queue,
    const engine::Log& log) {
    std::string error;
    std::unique_ptr<cloud::CloudService> service = cloud::CloudService::Open(
        "sqlite:" + (dataFolder / DatabaseFileName).string(), cloud::CloudSettings{}, error);
    if (!service) {
        log.Error("The cloud service in the data folder does not open: " + error);
        return nullptr;
    }
    return std::make_unique<InProcessCloudTransport>(queue, std::move(service));
}

// The reference is taken before the transport moves into the context, which owns it from then on.
// Throws when the context has no main-thread queue.
InProcessCloudTransport& InProcessCloudTransport::ProvideTo(engine::Context& context,
                                                            cloud::CloudService& service) {
    engine::MainThreadQueue* queue = context.Find<engine::MainThreadQueue>();
    if (queue == nullptr) throw std::logic_error("a cloud transport needs an app's context");
    auto transport = std::make_unique<InProcessCloudTransport>(*queue, service);
    InProcessCloudTransport& provided = *transport;
    context.Provide<save::CloudTransport>(std::move(transport));
    return provided;
}

void InProcessCloudTransport::Send(Call call, Done done) {
    // Registered before the job is queued, since the worker may answer as soon as it sees the id.
    const std::uint64_t id = pending.Add(std::move(done));
    {
        const std::lock_guard lock(mutex);
        jobs.push_back({id, std::move(call)});
    }
    wake.notify_one();
}

void InProcessCloudTransport::Work() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex);
            wake.wait(lock, [this] { return stopping || !jobs.empty(); });
            // Stopping is tested first, as the wait also ends with no job to take.
            if (stopping) return;
            job = std::move(jobs.front());
            jobs.pop_front();
        }
        // The lock is released by now, so Send need not wait while the service works.
        cloud::CloudRequest request;
        request.path = std::move(job.call.path);
        request.body = std::move(job.call.body);
        request.authorization = std::move(job.call.sessionTicket);
        request.peer = Peer;
        Answer answer;
        // An exception leaving the thread's function would end the process, so it becomes an
        // answer with a failure text and the worker goes on to the next job.
        try {
            const cloud::CloudResponse response = service.Handle(request);
            answer.reached = true;
            answer.status = response.status;
            answer.body = response.body;
        } catch (const std::exception&) {
            // The service answers its own failures; this is one it could not.
            answer.failure = "the cloud service in this process failed";
        }
        pending.Deliver(job.id, std::move(answer));
    }
}

}  // namespace paigow::platform
