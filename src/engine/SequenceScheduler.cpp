/*
 * Drives coroutines from a per-frame step and owns them in start order. Start runs a sequence to
 * its first wait, and Step later resumes those whose innermost wait is over. Both go through
 * Resume, and both raise stepDepth so that entries stopped meanwhile are only marked. The
 * outermost call then erases them in Compact.
 */
#include "engine/SequenceScheduler.h"

#include <algorithm>

namespace paigow::engine {

namespace {
// The innermost nested sequence: the one actually waiting.
Sequence::Handle LeafHandle(Sequence::Handle top) {
    Sequence::Handle h = top;
    while (h.promise().inner) h = h.promise().inner;
    return h;
}
const Sequence::promise_type& Leaf(Sequence::Handle top) {
    return LeafHandle(top).promise();
}
}  // namespace

SequenceScheduler::~SequenceScheduler() {
    // Destroy newest first: a later sequence may refer to state an earlier one owns.
    while (!entries.empty()) entries.pop_back();
}

SequenceHandle SequenceScheduler::Start(Sequence sequence) {
    // An empty or finished sequence takes no id and gets the zero handle.
    if (!sequence || sequence.Done()) return {};
    sequence.handle.promise().scheduler = this;
    const std::uint64_t id = ++lastId;
    entries.push_back(Entry{id, std::move(sequence)});
    // Keeps Compact from shifting the index below if the sequence stops others or starts new ones
    // during its first run.
    ++stepDepth;
    const std::size_t index = entries.size() - 1;
    const std::exception_ptr error = Resume(index);
    // Read before Compact, which may erase this entry.
    const bool alive = !entries[index].stopped;
    --stepDepth;
    if (stepDepth == 0) Compact();
    if (error) std::rethrow_exception(error);
    return alive ? SequenceHandle{id} : SequenceHandle{};
}

std::exception_ptr SequenceScheduler::Resume(std::size_t index) {
    // Resume nests when a running sequence starts another: if 1 starts 2, runningId goes 1, 2 and
    // back to 1.
    const std::uint64_t previous = runningId;
    runningId = entries[index].id;
    LeafHandle(entries[index].sequence.handle).resume();
    runningId = previous;
    // The vector may have grown while the sequence ran; the index stays
    // valid because nothing is erased during a step.
    Entry& entry = entries[index];
    std::exception_ptr error;
    // Tests the outermost coroutine, so the end of a nested one does not end the entry.
    if (entry.sequence.handle.done()) {
        error = entry.sequence.handle.promise().error;
        entry.stopped = true;
    }
    if (entry.stopped) entry.sequence = Sequence();  // destroy now that it is suspended
    return error;
}

bool SequenceScheduler::Stop(SequenceHandle handle) {
    for (auto& entry : entries) {
        if (entry.id != handle.id || entry.stopped) continue;
        entry.stopped = true;
        // A coroutine that is executing cannot be destroyed, so Resume does that for the running
        // one once it suspends.
        if (entry.id != runningId) entry.sequence = Sequence();
        if (stepDepth == 0) Compact();
        return true;
    }
    return false;
}

void SequenceScheduler::StopAll() {
    for (auto& entry : entries) {
        if (entry.stopped) continue;
        entry.stopped = true;
        if (entry.id != runningId) entry.sequence = Sequence();
    }
    if (stepDepth == 0) Compact();
}

bool SequenceScheduler::IsRunning(SequenceHandle handle) const {
    return std::any_of(entries.begin(), entries.end(),
                       [&](const Entry& e) { return e.id == handle.id && !e.stopped; });
}

std::size_t SequenceScheduler::RunningCount() const {
    return static_cast<std::size_t>(
        std::count_if(entries.begin(), entries.end(), [](const Entry& e) { return !e.stopped; }));
}

bool SequenceScheduler::IsWaitOver(const Sequence::promise_type& leaf) const {
    const std::uint64_t frame = clock.FrameCount();
    // A wait begun in frame 10 ends in frame 11 at the earliest, even one of zero seconds.
    if (frame <= leaf.waitFrame) return false;
    switch (leaf.wait) {
        case Sequence::WaitKind::Frames:
            return frame >= leaf.resumeFrame;
        case Sequence::WaitKind::Seconds:
            return clock.Time() >= leaf.resumeTime;
        case Sequence::WaitKind::SecondsRealtime:
            return clock.UnscaledTime() >= leaf.resumeTime;
        case Sequence::WaitKind::Until:
            // An empty condition counts as met.
            return !leaf.until || leaf.until();
        case Sequence::WaitKind::NextFrame:
        case Sequence::WaitKind::None:
            return true;
    }
    return true;
}

void SequenceScheduler::Step() {
    ++stepDepth;
    std::exception_ptr firstError;
    // Sequences started during this step are not stepped again in it.
    const std::size_t count = entries.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (entries[i].stopped || !IsWaitOver(Leaf(entries[i].sequence.handle))) continue;
        const std::exception_ptr error = Resume(i);
        // An exception does not keep the remaining sequences from their turn; errors after the
        // first are dropped.
        if (error && !firstError) firstError = error;
    }
    --stepDepth;
    if (stepDepth == 0) Compact();
    if (firstError) std::rethrow_exception(firstError);
}

void SequenceScheduler::Compact() {
    std::erase_if(entries, [](const Entry& e) { return e.stopped; });
}

}  // namespace paigow::engine
