/*
 * Sends due messages on a thread of its own, sleeping on a condition variable between rounds so
 * that the destructor can end the wait early.
 */
#include "cloud/cli/OutboxWorker.h"

#include <exception>

namespace paigow::cloud {

// The thread starts here and uses the mutex, wake and stopping at once, so it must stay the last
// member declared.
OutboxWorker::OutboxWorker(CloudService& served, std::chrono::seconds every, std::ostream& errors)
    : service(served), interval(every), err(errors), thread([this] { Run(); }) {}

OutboxWorker::~OutboxWorker() {
    {
        // Set under the lock, so the change cannot slip in between the worker's test of stopping
        // and its sleep, where the wake-up would be lost.
        const std::lock_guard lock(mutex);
        stopping = true;
    }
    wake.notify_all();
    thread.join();
}

void OutboxWorker::Run() {
    std::unique_lock lock(mutex);
    while (!stopping) {
        lock.unlock();
        try {
            service.SendDueMessages();
        } catch (const std::exception& failure) {
            err << "paigow-cloud serve: the outbox could not be sent: " << failure.what()
                << std::endl;
        }
        lock.lock();
        wake.wait_for(lock, interval, [this] { return stopping; });
    }
}

}  // namespace paigow::cloud
