/*
 * Implements what co_await does inside a sequence. A wait records its kind and deadline in the
 * promise, while awaiting another sequence links the two promises and passes control straight to
 * the child.
 */
#include "engine/Sequence.h"

#include <stdexcept>

#include "engine/SequenceScheduler.h"

namespace paigow::engine {

bool Sequence::WaitAwaiter::await_ready() {
    switch (kind) {
        case WaitKind::Frames:
            // A count of zero or less goes on without suspending.
            return frames <= 0;
        case WaitKind::Until:
            return !condition || condition();
        default:
            return false;
    }
}

void Sequence::WaitAwaiter::await_suspend(Handle self) {
    auto& promise = self.promise();
    const Clock* clock = promise.scheduler ? &promise.scheduler->GetClock() : nullptr;
    const std::uint64_t frame = clock ? clock->FrameCount() : 0;
    promise.wait = kind;
    promise.waitFrame = frame;
    // At least one frame ahead: from frame 10, Frames{3} gives 13 and the other kinds give 11.
    promise.resumeFrame = frame + static_cast<std::uint64_t>(frames > 0 ? frames : 1);
    switch (kind) {
        case WaitKind::Seconds:
            promise.resumeTime = (clock ? clock->Time() : 0) + seconds;
            break;
        case WaitKind::SecondsRealtime:
            promise.resumeTime = (clock ? clock->UnscaledTime() : 0) + seconds;
            break;
        default:
            promise.resumeTime = 0;
    }
    promise.until = std::move(condition);
}

const Clock& Sequence::ClockAwaiter::await_resume() const {
    if (scheduler == nullptr) throw std::logic_error("sequence is not running on a scheduler");
    return scheduler->GetClock();
}

std::coroutine_handle<> Sequence::NestedAwaiter::await_suspend(Handle awaiting) noexcept {
    parent = awaiting;
    auto& childPromise = child.promise();
    childPromise.continuation = awaiting;
    // The child inherits the scheduler, so its own waits read the same clock.
    childPromise.scheduler = awaiting.promise().scheduler;
    awaiting.promise().inner = child;
    awaiting.promise().wait = WaitKind::None;
    return child;
}

void Sequence::NestedAwaiter::await_resume() {
    // Unlinked before a possible rethrow, so the parent keeps no handle to a finished child. The
    // parent is empty here if the await never suspended.
    if (parent) parent.promise().inner = {};
    if (child && child.promise().error) std::rethrow_exception(child.promise().error);
}

}  // namespace paigow::engine
