#pragma once

#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

namespace paigow::engine {

// Work handed to the main thread from anywhere (the completion of a
// background download, say). The frame loop runs it at the start of a frame.
class MainThreadQueue {
public:
    // Safe from any thread.
    void Post(std::function<void()> work);
    // Runs what was posted before this call, in posting order; work posted
    // while it runs waits for the next drain. Main thread only.
    std::size_t Drain();
    std::size_t PendingCount() const;

private:
    mutable std::mutex mutex;
    std::vector<std::function<void()>> items;
};

}  // namespace paigow::engine
