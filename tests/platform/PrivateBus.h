#pragma once

#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace paigow::platform::test {

// A D-Bus session daemon of the test's own (dbus-daemon --session), stopped
// by its pid when the test ends.
class PrivateBus {
public:
    PrivateBus();
    ~PrivateBus();
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    const std::string& Address() const { return address; }

private:
    pid_t pid = -1;
    std::string address;
};

// A stand-in for NetworkManager on a bus: the object
// /org/freedesktop/NetworkManager with its State property and StateChanged
// signal, under the name org.freedesktop.NetworkManager, served on a thread
// of its own. The real NetworkManager cannot run in a test.
class StandInNetworkManager {
public:
    StandInNetworkManager(const std::string& busAddress, std::uint32_t state);
    ~StandInNetworkManager();
    StandInNetworkManager(const StandInNetworkManager&) = delete;
    StandInNetworkManager& operator=(const StandInNetworkManager&) = delete;

    // Changes the state and announces it, as NetworkManager does.
    void SetState(std::uint32_t state);
    // Gives up the name, as NetworkManager does when it stops.
    void Leave();

    std::uint32_t State() const { return state; }

private:
    void Serve(std::string busAddress);
    void Wake();

    std::atomic<std::uint32_t> state;
    std::mutex mutex;
    std::optional<std::uint32_t> announce;
    bool leave = false;
    bool stop = false;
    std::atomic<bool> ready{false};
    int wake = -1;
    std::thread server;
};

}  // namespace paigow::platform::test
