#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

#include "engine/Coroutine.h"

namespace paigow::engine {

class SequenceScheduler;

// What a suspended sequence waits for. The scheduler checks it once per frame.
struct NextFrame {};
struct Frames {
    int count;
};
struct Seconds {
    float seconds;
};
struct SecondsRealtime {
    float seconds;
};
struct Until {
    std::function<bool()> condition;
};
// Does not wait: gives the clock of the runner stepping this sequence, so
// timed helpers read frame time without reaching for global state.
struct CurrentClock {};

class Clock;

// A timed sequence: a coroutine that a scheduler steps once per frame.
//
//   Sequence Blink(Node& n) {
//       n.SetActive(false);
//       co_await Seconds{0.5f};
//       n.SetActive(true);
//   }
//
// It does nothing until a scheduler starts it; then it runs at once up to its
// first wait. Awaiting another Sequence runs that one nested, starting at
// once; when it ends, the awaiting sequence goes on in the same step. An
// exception thrown inside is kept and rethrown to whoever awaits the
// sequence, or by the scheduler for a top-level one. Destroying a Sequence
// destroys its coroutine and every sequence nested in it.
//
// (g++ 12 destroys twice a Sequence awaited through a conditional expression,
// `co_await (c ? A() : B())`; bind it to a named variable first.)
class Sequence {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    enum class WaitKind { None, NextFrame, Frames, Seconds, SecondsRealtime, Until };

    struct promise_type {
        SequenceScheduler* scheduler = nullptr;
        std::coroutine_handle<> continuation;  // the sequence awaiting this one
        Handle inner;                          // the sequence this one awaits
        WaitKind wait = WaitKind::None;
        std::uint64_t waitFrame = 0;
        std::uint64_t resumeFrame = 0;
        double resumeTime = 0;
        std::function<bool()> until;
        std::exception_ptr error;

        Sequence get_return_object() { return Sequence(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        auto final_suspend() noexcept {
            struct FinalAwaiter {
                bool await_ready() noexcept { return false; }
                std::coroutine_handle<> await_suspend(Handle self) noexcept {
                    auto next = self.promise().continuation;
                    return next ? next : std::noop_coroutine();
                }
                void await_resume() noexcept {}
            };
            return FinalAwaiter{};
        }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        auto await_transform(NextFrame) { return WaitAwaiter{WaitKind::NextFrame, 0, {}}; }
        auto await_transform(Frames f) { return WaitAwaiter{WaitKind::Frames, f.count, {}}; }
        auto await_transform(Seconds s) {
            return WaitAwaiter{WaitKind::Seconds, 0, {}, static_cast<double>(s.seconds)};
        }
        auto await_transform(SecondsRealtime s) {
            return WaitAwaiter{WaitKind::SecondsRealtime, 0, {}, static_cast<double>(s.seconds)};
        }
        auto await_transform(Until u) {
            return WaitAwaiter{WaitKind::Until, 0, std::move(u.condition)};
        }
        auto await_transform(CurrentClock) { return ClockAwaiter{scheduler}; }
        Sequence&& await_transform(Sequence&& nested) { return std::move(nested); }
        Sequence& await_transform(Sequence& nested) { return nested; }
    };

    Sequence() = default;
    Sequence(Sequence&& other) noexcept : handle(std::exchange(other.handle, {})) {}
    Sequence& operator=(Sequence&& other) noexcept {
        if (this != &other) {
            Reset();
            handle = std::exchange(other.handle, {});
        }
        return *this;
    }
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence() { Reset(); }

    explicit operator bool() const { return static_cast<bool>(handle); }
    bool Done() const { return !handle || handle.done(); }

    // Awaiting a sequence from another one runs it nested.
    auto operator co_await() & noexcept { return NestedAwaiter{handle}; }
    auto operator co_await() && noexcept { return NestedAwaiter{handle}; }

private:
    friend class SequenceScheduler;

    struct WaitAwaiter {
        WaitKind kind;
        int frames;
        std::function<bool()> condition;
        double seconds = 0;
        bool await_ready();
        void await_suspend(Handle self);
        void await_resume() noexcept {}
    };

    struct ClockAwaiter {
        SequenceScheduler* scheduler;
        bool await_ready() const noexcept { return true; }
        void await_suspend(std::coroutine_handle<>) const noexcept {}
        const Clock& await_resume() const;
    };

    struct NestedAwaiter {
        Handle child;
        Handle parent{};
        bool await_ready() const noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(Handle parent) noexcept;
        void await_resume();
    };

    explicit Sequence(Handle h) : handle(h) {}
    void Reset() {
        if (handle) handle.destroy();
        handle = {};
    }

    Handle handle;
};

}  // namespace paigow::engine
