#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <vector>

#include "engine/Clock.h"
#include "engine/Sequence.h"

namespace paigow::engine {

// Names one started sequence of one scheduler.
struct SequenceHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(SequenceHandle, SequenceHandle) = default;
};

// Runs timed sequences: each behaviour has one (its sequences end with it),
// and the app has a global one that survives scene changes.
//
// Waits are measured against the clock: NextFrame resumes in the next
// frame's step, Frames{n} n frames later, Seconds once the scaled time has
// advanced that far (never in the frame it started waiting), Until when its
// condition holds at a step.
class SequenceScheduler {
public:
    explicit SequenceScheduler(const Clock& frameClock) : clock(frameClock) {}
    SequenceScheduler(const SequenceScheduler&) = delete;
    SequenceScheduler& operator=(const SequenceScheduler&) = delete;
    ~SequenceScheduler();

    // Runs the sequence at once up to its first wait. A sequence that ends
    // (or throws) before waiting is not kept; its handle is then not running.
    SequenceHandle Start(Sequence sequence);
    // Safe to call from inside a running sequence, even for itself: that one
    // is destroyed as soon as it next suspends.
    bool Stop(SequenceHandle handle);
    void StopAll();
    bool IsRunning(SequenceHandle handle) const;
    std::size_t RunningCount() const;

    // Once per frame: resumes every sequence whose wait is over, in the order
    // they were started. Rethrows the first exception a sequence let escape.
    void Step();

    const Clock& GetClock() const { return clock; }

private:
    struct Entry {
        std::uint64_t id;
        Sequence sequence;
        bool stopped = false;
    };

    bool IsWaitOver(const Sequence::promise_type& leaf) const;
    std::exception_ptr Resume(std::size_t index);
    void Compact();

    const Clock& clock;
    std::vector<Entry> entries;
    std::uint64_t lastId = 0;
    std::uint64_t runningId = 0;  // the sequence being resumed right now
    int stepDepth = 0;            // entries are only erased outside a step
};

}  // namespace paigow::engine
