/*
 * Checks the order, lifetime and re-entrancy of event listeners. Subscribe hands back a handle
 * that Unsubscribe takes, and a raise works on the listeners that were present when it started, so
 * listeners may change the list while it runs. Single-call listeners and subscription sets build
 * on this to remove themselves or their listeners as a group.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Event.h"

namespace paigow::engine {
namespace {

TEST(EventTest, ListenersRunInSubscriptionOrderWithTheArguments) {
    Event<int, std::string> event;
    std::vector<std::string> calls;
    event.Subscribe([&](int n, std::string s) { calls.push_back("a" + std::to_string(n) + s); });
    const auto b = event.Subscribe(
        [&](int n, std::string s) { calls.push_back("b" + std::to_string(n) + s); });
    event.Subscribe([&](int n, std::string s) { calls.push_back("c" + std::to_string(n) + s); });
    event.Raise(1, "x");
    EXPECT_TRUE(event.Unsubscribe(b));
    // A used handle is refused and harms nobody: a and c still get the second raise.
    EXPECT_FALSE(event.Unsubscribe(b));
    event.Raise(2, "y");
    EXPECT_EQ(calls, (std::vector<std::string>{"a1x", "b1x", "c1x", "a2y", "c2y"}));
}

TEST(EventTest, ARaiseRunsTheListenersPresentWhenItBegan) {
    Event<> event;
    std::vector<std::string> calls;
    // Declared before the first listener, which captures it by reference, and filled in before the
    // first raise.
    ListenerHandle second;
    event.Subscribe([&] {
        calls.push_back("first");
        event.Unsubscribe(second);                           // still runs in this raise
        event.Subscribe([&] { calls.push_back("added"); });  // only in later raises
    });
    second = event.Subscribe([&] { calls.push_back("second"); });
    event.Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
    calls.clear();
    event.Raise();
    // The first listener adds one more listener during this raise too, but just the one added in
    // the earlier raise is heard.
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "added"}));
}

TEST(EventTest, SingleCallListenersFireOnceForAnyArity) {
    Event<> none;
    Event<bool> one;
    Event<int, float> two;
    int calls = 0;
    // The listeners add 1, 10 and 100, so the total of 111 shows that each ran exactly once; a
    // second run of any would show in its own digit.
    AddSingleCallListener(none, [&] { ++calls; });
    AddSingleCallListener(one, [&](bool b) { calls += b ? 10 : 0; });
    AddSingleCallListener(two, [&](int n, float f) { calls += n * static_cast<int>(f); });
    for (int i = 0; i < 2; ++i) {
        none.Raise();
        one.Raise(true);
        two.Raise(100, 1.0f);
    }
    EXPECT_EQ(calls, 111);
    EXPECT_FALSE(none.HasListeners());
    EXPECT_FALSE(one.HasListeners());
    EXPECT_FALSE(two.HasListeners());

    // Can also be cancelled before it has fired; had it run, calls would be -1.
    const ListenerHandle early = AddSingleCallListener(none, [&] { calls = -1; });
    EXPECT_TRUE(none.Unsubscribe(early));
    none.Raise();
    EXPECT_EQ(calls, 111);
}

TEST(EventTest, ScopedSubscriptionsUnsubscribeAndOutliveTheirEvent) {
    // Declared outside the block so that it outlives the event.
    SubscriptionSet set;
    int calls = 0;
    {
        Event<int> event;
        set.Add(event, [&](int n) { calls += n; });
        event.Raise(1);
        set.Clear();
        event.Raise(1);
        // A cleared set can be used again. This subscription is deliberately still held when the
        // event is destroyed.
        set.Add(event, [&](int n) { calls += n; });
    }
    set.Clear();  // the event is gone: must not touch it
    EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace paigow::engine
