#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace paigow::engine {

// Identifies one listener of one event; returned by Subscribe and used to
// unsubscribe. A default-constructed handle names no listener.
struct ListenerHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(ListenerHandle, ListenerHandle) = default;
};

namespace detail {
// The listener list lives in a shared block so that scoped subscriptions can
// outlive the event they point at without dangling.
class EventStateBase {
public:
    virtual ~EventStateBase() = default;
    virtual bool Remove(ListenerHandle handle) = 0;
};
}  // namespace detail

// A publish/subscribe event. Listeners run in the order they subscribed; a
// raise runs exactly the listeners present when it began, so subscribing or
// unsubscribing from inside a listener changes only later raises.
template <typename... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;

    Event() : state(std::make_shared<State>()) {}
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    ListenerHandle Subscribe(Listener listener) {
        ListenerHandle handle{++state->lastId};
        state->listeners.push_back({handle, std::make_shared<Listener>(std::move(listener))});
        return handle;
    }

    // Returns whether the listener was subscribed.
    bool Unsubscribe(ListenerHandle handle) { return state->Remove(handle); }

    void Raise(Args... args) const {
        if (state->listeners.empty()) return;
        // Copy of the invocation list: listeners may change it while we run.
        const auto snapshot = state->listeners;
        for (const auto& entry : snapshot) (*entry.listener)(args...);
    }

    void Clear() { state->listeners.clear(); }
    std::size_t ListenerCount() const { return state->listeners.size(); }
    bool HasListeners() const { return !state->listeners.empty(); }

    std::weak_ptr<detail::EventStateBase> WeakState() const { return state; }

private:
    struct Entry {
        ListenerHandle handle;
        std::shared_ptr<Listener> listener;
    };
    struct State final : detail::EventStateBase {
        std::uint64_t lastId = 0;
        std::vector<Entry> listeners;
        bool Remove(ListenerHandle handle) override {
            for (auto it = listeners.begin(); it != listeners.end(); ++it) {
                if (it->handle == handle) {
                    listeners.erase(it);
                    return true;
                }
            }
            return false;
        }
    };
    std::shared_ptr<State> state;
};

// Subscribes a listener that removes itself after its first call: it calls
// toCall with the event's arguments, then unsubscribes. The returned handle
// removes it early.
template <typename... Args, typename F>
ListenerHandle AddSingleCallListener(Event<Args...>& event, F toCall) {
    auto self = std::make_shared<ListenerHandle>();
    auto weak = event.WeakState();
    *self = event.Subscribe([self, weak, toCall = std::move(toCall)](Args... args) mutable {
        const ListenerHandle mine = *self;
        toCall(args...);
        if (auto alive = weak.lock()) alive->Remove(mine);
    });
    return *self;
}

// A subscription undone when this object is reset or destroyed; safe when the
// event has gone first.
class ScopedSubscription {
public:
    ScopedSubscription() = default;
    template <typename... Args, typename F>
    ScopedSubscription(Event<Args...>& source, F&& listener)
        : event(source.WeakState()),
          handle(source.Subscribe(typename Event<Args...>::Listener(std::forward<F>(listener)))) {}
    ScopedSubscription(ScopedSubscription&& other) noexcept
        : event(std::move(other.event)), handle(std::exchange(other.handle, {})) {}
    ScopedSubscription& operator=(ScopedSubscription&& other) noexcept {
        if (this != &other) {
            Reset();
            event = std::move(other.event);
            handle = std::exchange(other.handle, {});
        }
        return *this;
    }
    ScopedSubscription(const ScopedSubscription&) = delete;
    ScopedSubscription& operator=(const ScopedSubscription&) = delete;
    ~ScopedSubscription() { Reset(); }

    void Reset() {
        if (auto alive = event.lock(); alive && handle) alive->Remove(handle);
        event.reset();
        handle = {};
    }

private:
    std::weak_ptr<detail::EventStateBase> event;
    ListenerHandle handle;
};

// The subscriptions of one object, undone together (typically in OnDisable).
class SubscriptionSet {
public:
    template <typename... Args, typename F>
    void Add(Event<Args...>& event, F&& listener) {
        items.emplace_back(event, std::forward<F>(listener));
    }
    void Clear() { items.clear(); }
    std::size_t Size() const { return items.size(); }

private:
    std::vector<ScopedSubscription> items;
};

}  // namespace paigow::engine
