#include "engine/MainThreadQueue.h"

#include <iterator>

namespace paigow::engine {

void MainThreadQueue::Post(std::function<void()> work) {
    if (!work) return;
    const std::lock_guard lock(mutex);
    items.push_back(std::move(work));
}

std::size_t MainThreadQueue::Drain() {
    std::vector<std::function<void()>> batch;
    {
        const std::lock_guard lock(mutex);
        batch.swap(items);
    }
    for (std::size_t i = 0; i < batch.size(); ++i) {
        try {
            batch[i]();
        } catch (...) {
            // The failure goes up to the frame loop; what was not run yet
            // stays queued, ahead of anything posted since.
            const std::lock_guard lock(mutex);
            items.insert(
                items.begin(),
                std::make_move_iterator(batch.begin() + static_cast<std::ptrdiff_t>(i) + 1),
                std::make_move_iterator(batch.end()));
            throw;
        }
    }
    return batch.size();
}

std::size_t MainThreadQueue::PendingCount() const {
    const std::lock_guard lock(mutex);
    return items.size();
}

}  // namespace paigow::engine
