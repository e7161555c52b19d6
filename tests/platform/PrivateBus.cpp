#include "platform/PrivateBus.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/wait.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <utility>
#include <vector>

extern char** environ;

namespace paigow::platform::test {

namespace {

constexpr const char* Name = "org.freedesktop.NetworkManager";
constexpr const char* Path = "/org/freedesktop/NetworkManager";

// Runs on the Serve thread from within sd_bus_process. self is the pointer given with the vtable,
// unchanged because the property's offset is 0.
int GetState(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void* self,
             sd_bus_error*) {
    return sd_bus_message_append(reply, "u", static_cast<StandInNetworkManager*>(self)->State());
}

const sd_bus_vtable NetworkManagerTable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_PROPERTY("State", "u", GetState, 0, SD_BUS_VTABLE_PROPERTY_EMITS_CHANGE),
    SD_BUS_SIGNAL("StateChanged", "u", 0),
    SD_BUS_VTABLE_END,
};

std::string ReadLine(int fd) {
    std::string line;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < giveUp) {
        pollfd ready{fd, POLLIN, 0};
        // A timeout or an interrupted poll goes round again, so the deadline is looked at about
        // once a second.
        if (poll(&ready, 1, 1000) <= 0) continue;
        char c = 0;
        // End of file means the daemon has exited; what was read so far is returned, possibly
        // nothing.
        if (read(fd, &c, 1) != 1) break;
        if (c == '\n') return line;
        line += c;
    }
    return line;
}

}  // namespace

PrivateBus::PrivateBus() {
    int pipe[2];
    // Close-on-exec keeps both ends out of the child; the duplicate made on descriptor 1 does not
    // inherit the flag and stays open there.
    if (pipe2(pipe, O_CLOEXEC) != 0) throw std::runtime_error("cannot make a pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipe[1], 1);
    // Without --nofork the daemon could go on under another pid than the one the destructor
    // signals.
    std::vector<std::string> words{"dbus-daemon", "--session", "--nofork", "--print-address=1"};
    std::vector<char*> argv;
    // argv points into the strings of words, which must stay unchanged until the spawn.
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    const int failed = posix_spawnp(&pid, "dbus-daemon", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // With this copy left open, ReadLine would never see end of file if the daemon died.
    close(pipe[1]);
    if (failed != 0) {
        close(pipe[0]);
        throw std::runtime_error("cannot start dbus-daemon");
    }
    address = ReadLine(pipe[0]);
    close(pipe[0]);
    if (address.empty()) throw std::runtime_error("dbus-daemon gave no address");
}

PrivateBus::~PrivateBus() {
    // kill with -1, the initial pid, would signal every process this user may signal. The waitpid
    // then reaps the child.
    if (pid > 0) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
}

StandInNetworkManager::StandInNetworkManager(const std::string& busAddress, std::uint32_t initial)
    : state(initial), wake(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    // The address is captured by copy, since the caller's string may be gone while the thread
    // runs.
    server = std::thread([this, busAddress] { Serve(busAddress); });
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!ready && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (!ready) throw std::runtime_error("the stand-in NetworkManager did not start");
}

StandInNetworkManager::~StandInNetworkManager() {
    {
        const std::lock_guard lock(mutex);
        stop = true;
    }
    Wake();
    // The descriptor is closed only after the join, because the thread polls it until it ends.
    server.join();
    close(wake);
}

void StandInNetworkManager::SetState(std::uint32_t value) {
    {
        const std::lock_guard lock(mutex);
        state = value;
        // A single slot: SetState(20) and SetState(60) before the thread wakes give one signal,
        // with 60.
        announce = value;
    }
    Wake();
}

void StandInNetworkManager::Leave() {
    {
        const std::lock_guard lock(mutex);
        leave = true;
    }
    Wake();
}

void StandInNetworkManager::Wake() {
    const std::uint64_t one = 1;
    // The result can be ignored: a write is refused only when the counter is nearly full, and then
    // the thread has a wake pending anyway.
    [[maybe_unused]] const ssize_t written = write(wake, &one, sizeof one);
}

void StandInNetworkManager::Serve(std::string busAddress) {
    sd_bus* bus = nullptr;
    sd_bus_slot* object = nullptr;
    // The object is added before the name is requested, so whoever sees the name can already read
    // State. Any failure leaves ready false.
    if (sd_bus_new(&bus) < 0 || sd_bus_set_address(bus, busAddress.c_str()) < 0 ||
        sd_bus_set_bus_client(bus, 1) < 0 || sd_bus_start(bus) < 0 ||
        sd_bus_add_object_vtable(bus, &object, Path, Name, NetworkManagerTable, this) < 0 ||
        sd_bus_request_name(bus, Name, 0) < 0) {
        sd_bus_unref(bus);
        return;
    }
    ready = true;
    for (;;) {
        // Handles everything already queued before sleeping, as messages sd-bus has read into
        // memory no longer show up in poll.
        while (sd_bus_process(bus, nullptr) > 0) {
        }
        pollfd fds[2] = {{sd_bus_get_fd(bus), static_cast<short>(sd_bus_get_events(bus)), 0},
                         {wake, POLLIN, 0}};
        poll(fds, 2, 100);
        if (fds[1].revents != 0) {
            std::uint64_t count = 0;
            // Reading sets the counter back to zero; otherwise poll would return at once from then
            // on.
            [[maybe_unused]] const ssize_t got = read(wake, &count, sizeof count);
        }
        std::optional<std::uint32_t> toAnnounce;
        bool toLeave = false;
        {
            // Requests are taken out under the lock and carried out after it, so callers never
            // wait for the bus. On stop, a pending announcement is dropped.
            const std::lock_guard lock(mutex);
            if (stop) break;
            toAnnounce.swap(announce);
            toLeave = std::exchange(leave, false);
        }
        // Announced before the name is released, so SetState followed by Leave still sends its
        // signal under the name.
        if (toAnnounce) sd_bus_emit_signal(bus, Path, Name, "StateChanged", "u", *toAnnounce);
        if (toLeave) sd_bus_release_name(bus, Name);
        sd_bus_flush(bus);
    }
    sd_bus_slot_unref(object);
    sd_bus_flush_close_unref(bus);
}

}  // namespace paigow::platform::test
