/*
 * Records the requests it is handed and returns a response set by the test, with one mutex and one
 * condition variable guarding the state between server threads and test.
 */
#include "cloud/HttpFakeService.h"

namespace paigow::cloud::test {

CloudResponse HttpFakeService::Handle(const CloudRequest& request) {
    std::unique_lock lock(mutex_);
    requests_.push_back(request);
    ++handling_;
    changed_.notify_all();
    // Waiting gives up the mutex, so the test can still call Requests or AnswerWith; a response
    // set during the hold is the one returned.
    changed_.wait(lock, [this] { return !held_; });
    --handling_;
    return response_;
}

OperatorConsole& HttpFakeService::Operator() {
    return operator_;
}

void HttpFakeService::AnswerWith(CloudResponse response) {
    const std::lock_guard lock(mutex_);
    response_ = std::move(response);
}

std::vector<CloudRequest> HttpFakeService::Requests() const {
    const std::lock_guard lock(mutex_);
    return requests_;
}

void HttpFakeService::Hold() {
    const std::lock_guard lock(mutex_);
    held_ = true;
}

void HttpFakeService::WaitUntilHandling() {
    std::unique_lock lock(mutex_);
    // Call Hold first: a call that is not held may come and go before this wakes.
    changed_.wait(lock, [this] { return handling_ > 0; });
}

void HttpFakeService::Release() {
    const std::lock_guard lock(mutex_);
    held_ = false;
    changed_.notify_all();
}

}  // namespace paigow::cloud::test
