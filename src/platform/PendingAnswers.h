#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <utility>

#include "engine/MainThreadQueue.h"

namespace paigow::platform {

// The callbacks of requests that a worker thread answers. The callbacks stay
// on the main thread: the worker hands back only a number and the answer,
// and the answer is matched to its callback when the queue runs it. Once
// the owner drops the callbacks (it is going away), answers still on their
// way find nobody and are discarded.
template <typename Answer>
class PendingAnswers {
public:
    using Done = std::function<void(Answer)>;

    explicit PendingAnswers(engine::MainThreadQueue& mainThread)
        : queue(mainThread), state(std::make_shared<State>()) {}
    ~PendingAnswers() { DropAll(); }
    PendingAnswers(const PendingAnswers&) = delete;
    PendingAnswers& operator=(const PendingAnswers&) = delete;

    // Main thread: keeps done until its answer comes; the number names it.
    std::uint64_t Add(Done done) {
        const std::uint64_t id = nextId++;
        state->waiting.emplace(id, std::move(done));
        return id;
    }

    // Any thread: the answer of request id, run on the main thread.
    void Deliver(std::uint64_t id, Answer answer) {
        queue.Post([shared = state, id, answer = std::move(answer)]() mutable {
            if (!shared->open) return;
            const auto found = shared->waiting.find(id);
            if (found == shared->waiting.end()) return;
            Done done = std::move(found->second);
            shared->waiting.erase(found);
            if (done) done(std::move(answer));
        });
    }

    // Main thread: no callback waiting now runs, ever.
    void DropAll() {
        state->open = false;
        state->waiting.clear();
    }

private:
    // Shared with the deliveries in the queue, which may outlive the owner.
    struct State {
        bool open = true;
        std::unordered_map<std::uint64_t, Done> waiting;
    };

    engine::MainThreadQueue& queue;
    std::shared_ptr<State> state;
    std::uint64_t nextId = 1;
};

}  // namespace paigow::platform
