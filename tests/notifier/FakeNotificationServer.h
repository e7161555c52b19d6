#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace paigow::notifier::test {

// A desktop notification service of the test's own on a private bus: keeps
// what it was asked to show and close, and clicks a notification when told.
// The real ones need a desktop session.
class FakeNotificationServer {
public:
    struct Shown {
        std::uint32_t id;
        std::string title;
        std::string text;
    };

    explicit FakeNotificationServer(const std::string& busAddress);
    ~FakeNotificationServer();
    FakeNotificationServer(const FakeNotificationServer&) = delete;
    FakeNotificationServer& operator=(const FakeNotificationServer&) = delete;

    std::vector<Shown> ShownSoFar();
    std::vector<std::uint32_t> ClosedSoFar();
    // As a click on its body: ActionInvoked with "default".
    void Click(std::uint32_t id);

    // Called from the bus's thread.
    std::uint32_t Show(std::string title, std::string text);
    void Close(std::uint32_t id);

private:
    void Serve(std::string busAddress);

    std::mutex mutex;
    std::vector<Shown> shown;
    std::vector<std::uint32_t> closed;
    std::vector<std::uint32_t> clicks;
    std::uint32_t nextId = 100;
    std::atomic<bool> ready{false};
    std::atomic<bool> failed{false};
    std::atomic<bool> stop{false};
    std::thread server;
};

}  // namespace paigow::notifier::test
