/*
 * Follows NetworkManager's state over D-Bus and keeps the latest verdict in one atomic, which
 * Network reads without waiting. The constructor starts a thread running Watch, which opens the
 * bus, lets NetworkManagerWatch subscribe, and then alternates between processing messages and
 * polling. The bus callbacks run inside sd_bus_process on that thread and pass what they learn to
 * Heard, which stores it. The destructor ends the loop through an eventfd polled beside the bus.
 */
#include "platform/NetworkManagerMonitor.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <systemd/sd-bus.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <limits>

namespace paigow::platform {

namespace {

constexpr const char* Service = "org.freedesktop.NetworkManager";
constexpr const char* ObjectPath = "/org/freedesktop/NetworkManager";
constexpr const char* Interface = "org.freedesktop.NetworkManager";
// The arg0 filter keeps the bus from waking this thread for owner changes of other names.
constexpr const char* OwnerChangedMatch =
    "type='signal',sender='org.freedesktop.DBus',path='/org/freedesktop/DBus',"
    "interface='org.freedesktop.DBus',member='NameOwnerChanged',"
    "arg0='org.freedesktop.NetworkManager'";

// NM_STATE_CONNECTED_LOCAL: from here up some network is there; below it
// (asleep, disconnected, disconnecting, still connecting) there is none.
constexpr std::uint32_t FirstConnectedState = 50;

// sd_bus_get_timeout gives an absolute time on CLOCK_MONOTONIC in microseconds, so the current
// time must come from the same clock and in the same unit.
std::uint64_t MonotonicMicroseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * 1'000'000u +
           static_cast<std::uint64_t>(now.tv_nsec) / 1000u;
}

}  // namespace

// The D-Bus side of the monitor, on its thread.
class NetworkManagerWatch {
public:
    NetworkManagerWatch(NetworkManagerMonitor& owner, sd_bus* connection)
        : monitor(owner), bus(connection) {}
    // Dropping the slots removes the callbacks, which hold a plain pointer to this object. A slot
    // never filled is null, which the unref accepts. The bus itself is only borrowed and is
    // released by Watch.
    ~NetworkManagerWatch() {
        sd_bus_slot_unref(stateCall);
        sd_bus_slot_unref(stateSignal);
        sd_bus_slot_unref(ownerSignal);
    }
    NetworkManagerWatch(const NetworkManagerWatch&) = delete;
    NetworkManagerWatch& operator=(const NetworkManagerWatch&) = delete;

    // The signals are asked for before the state, so that a change made while the question is
    // under way is still heard.
    bool Subscribe() {
        return sd_bus_match_signal_async(bus, &stateSignal, Service, ObjectPath, Interface,
                                         "StateChanged", &StateChanged, nullptr, this) >= 0 &&
               sd_bus_add_match_async(bus, &ownerSignal, OwnerChangedMatch, &OwnerChanged, nullptr,
                                      this) >= 0 &&
               AskState();
    }

    bool AskState() {
        // Releasing the slot of an earlier call cancels it if it is still unanswered, so only the
        // newest question can report.
        sd_bus_slot_unref(stateCall);
        stateCall = nullptr;
        return sd_bus_call_method_async(bus, &stateCall, Service, ObjectPath,
                                        "org.freedesktop.DBus.Properties", "Get", &StateAnswered,
                                        this, "ss", Interface, "State") >= 0;
    }

private:
    void Heard(std::optional<std::uint32_t> state) {
        monitor.state = state ? NetworkManagerMonitor::FromNetworkManagerState(*state)
                              : NetworkManagerMonitor::State::Unknown;
    }

    static int StateChanged(sd_bus_message* message, void* self, sd_bus_error*) {
        std::uint32_t state = 0;
        if (sd_bus_message_read(message, "u", &state) >= 0) {
            static_cast<NetworkManagerWatch*>(self)->Heard(state);
        }
        return 0;
    }

    static int StateAnswered(sd_bus_message* message, void* self, sd_bus_error*) {
        auto& watch = *static_cast<NetworkManagerWatch*>(self);
        std::uint32_t state = 0;
        // No NetworkManager on the bus answers with an error: nothing known.
        if (sd_bus_message_is_method_error(message, nullptr) ||
            sd_bus_message_read(message, "v", "u", &state) < 0) {
            watch.Heard(std::nullopt);
        } else {
            watch.Heard(state);
        }
        return 0;
    }

    static int OwnerChanged(sd_bus_message* message, void* self, sd_bus_error*) {
        auto& watch = *static_cast<NetworkManagerWatch*>(self);
        const char* name = nullptr;
        const char* oldOwner = nullptr;
        const char* newOwner = nullptr;
        if (sd_bus_message_read(message, "sss", &name, &oldOwner, &newOwner) < 0) return 0;
        // An empty new owner means the name has left the bus. Otherwise a new process holds it,
        // and the last known state stands until that process answers.
        if (newOwner == nullptr || *newOwner == '\0') {
            watch.Heard(std::nullopt);
        } else {
            watch.AskState();
        }
        return 0;
    }

    NetworkManagerMonitor& monitor;
    sd_bus* bus;
    sd_bus_slot* stateCall = nullptr;
    sd_bus_slot* stateSignal = nullptr;
    sd_bus_slot* ownerSignal = nullptr;
};

NetworkManagerMonitor::NetworkManagerMonitor() : NetworkManagerMonitor(std::string()) {}

NetworkManagerMonitor::NetworkManagerMonitor(std::string busAddress) {
    if (!busAddress.empty()) address = std::move(busAddress);
    stopSignal = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    // Without the eventfd there would be no way to end the thread, so none is started and the
    // state stays Unknown.
    if (stopSignal >= 0) watcher = std::thread([this] { Watch(); });
}

NetworkManagerMonitor::~NetworkManagerMonitor() {
    if (watcher.joinable()) {
        const std::uint64_t one = 1;
        // The eventfd stays readable once written, so the stop is noticed even if the thread is
        // not in poll at this moment. It is closed only after the join, because Watch polls it.
        [[maybe_unused]] const ssize_t written = write(stopSignal, &one, sizeof one);
        watcher.join();
    }
    if (stopSignal >= 0) close(stopSignal);
}

NetworkManagerMonitor::State NetworkManagerMonitor::Network() const {
    return state.load();
}

NetworkManagerMonitor::State NetworkManagerMonitor::FromNetworkManagerState(std::uint32_t value) {
    // 0 is Unknown, 1 to 49 are Offline, and 50 and above are Online.
    if (value == 0) return State::Unknown;
    return value >= FirstConnectedState ? State::Online : State::Offline;
}

void NetworkManagerMonitor::Watch() {
    sd_bus* bus = nullptr;
    // The connection is made here, not by the caller: even a local socket
    // is not waited for on the main thread.
    int opened = 0;
    if (address) {
        opened = sd_bus_new(&bus);
        if (opened >= 0) opened = sd_bus_set_address(bus, address->c_str());
        // Marks the peer as a message bus, so that sd-bus says the Hello a bus expects before
        // other calls; sd_bus_open_system does this by itself.
        if (opened >= 0) opened = sd_bus_set_bus_client(bus, 1);
        if (opened >= 0) opened = sd_bus_start(bus);
    } else {
        opened = sd_bus_open_system(&bus);
    }
    if (opened < 0) {
        sd_bus_unref(bus);
        return;
    }
    {
        // The inner block ends the watch, and with it the slots, before the bus is closed below.
        NetworkManagerWatch watch(*this, bus);
        if (watch.Subscribe()) {
            for (;;) {
                // Handles messages until none is left; sleeping in poll with some already read
                // into sd-bus's own queue could leave them lying there.
                while (sd_bus_process(bus, nullptr) > 0) {
                }
                const int fd = sd_bus_get_fd(bus);
                const int events = sd_bus_get_events(bus);
                if (fd < 0 || events < 0) break;
                std::uint64_t until = 0;
                int wait = -1;
                if (sd_bus_get_timeout(bus, &until) >= 0 &&
                    until != std::numeric_limits<std::uint64_t>::max()) {
                    const std::uint64_t now = MonotonicMicroseconds();
                    // Rounded up to whole milliseconds: 1500 microseconds left give (1500 + 999) /
                    // 1000 = 2, where rounding down would wake too early and spin. The cap of
                    // 60000 keeps the value within an int; waking at the cap merely goes round the
                    // loop again.
                    wait = until <= now ? 0
                                        : static_cast<int>(std::min<std::uint64_t>(
                                              (until - now + 999) / 1000, 60'000));
                }
                pollfd ready[2] = {{fd, static_cast<short>(events), 0}, {stopSignal, POLLIN, 0}};
                if (poll(ready, 2, wait) < 0) continue;
                if (ready[1].revents != 0) break;
                // A connection that has hung up but still has data to read is processed further;
                // the loop ends once nothing is left.
                if ((ready[0].revents & (POLLHUP | POLLERR)) != 0 &&
                    (ready[0].revents & POLLIN) == 0) {
                    break;
                }
            }
        }
    }
    // Nobody updates the state after this, so the last verdict must not linger as if it were
    // current.
    state = State::Unknown;
    sd_bus_flush_close_unref(bus);
}

}  // namespace paigow::platform
