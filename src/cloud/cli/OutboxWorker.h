#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <ostream>
#include <thread>

#include "cloud/CloudService.h"

namespace paigow::cloud {

// The thread of `paigow-cloud serve` that sends the service's outbox: once
// at the start and then every interval, until it is destroyed (which waits
// for a round in progress). A round that fails (the database is away) is
// reported on err and the next one tries again.
class OutboxWorker {
public:
    OutboxWorker(CloudService& service, std::chrono::seconds interval, std::ostream& err);
    ~OutboxWorker();
    OutboxWorker(const OutboxWorker&) = delete;
    OutboxWorker& operator=(const OutboxWorker&) = delete;

private:
    void Run();

    CloudService& service;
    std::chrono::seconds interval;
    std::ostream& err;
    std::mutex mutex;
    std::condition_variable wake;
    bool stopping = false;
    std::thread thread;
};

}  // namespace paigow::cloud
