/*
 * Answers desktop notification calls on a private bus from a thread of its own. The constructor
 * returns only once that thread owns the service name, so a client started afterwards finds it.
 * Incoming calls go through the method table to free functions, which record them with Show and
 * Close. The connection is touched by the serving thread alone: Click merely queues an identifier,
 * and the serving loop turns it into a signal. The mutex guards the lists and the next identifier,
 * and atomic flags carry start, failure and stop.
 */
#include "notifier/FakeNotificationServer.h"

#include <poll.h>
#include <systemd/sd-bus.h>

#include <chrono>
#include <stdexcept>
#include <utility>

namespace paigow::notifier::test {

namespace {

constexpr const char* Name = "org.freedesktop.Notifications";
constexpr const char* Path = "/org/freedesktop/Notifications";

// Reads only the leading five arguments; the actions, hints and timeout after them stay unread.
// The strings belong to the message, so Show takes its own copies. A negative return makes sd-bus
// answer the caller with an error.
int Notify(sd_bus_message* call, void* self, sd_bus_error*) {
    const char* app = nullptr;
    std::uint32_t replaces = 0;
    const char* icon = nullptr;
    const char* title = nullptr;
    const char* text = nullptr;
    const int read = sd_bus_message_read(call, "susss", &app, &replaces, &icon, &title, &text);
    if (read < 0) return read;
    const std::uint32_t id = static_cast<FakeNotificationServer*>(self)->Show(title, text);
    return sd_bus_reply_method_return(call, "u", id);
}

int CloseNotification(sd_bus_message* call, void* self, sd_bus_error*) {
    std::uint32_t id = 0;
    const int read = sd_bus_message_read(call, "u", &id);
    if (read < 0) return read;
    static_cast<FakeNotificationServer*>(self)->Close(id);
    return sd_bus_reply_method_return(call, "");
}

int GetServerInformation(sd_bus_message* call, void*, sd_bus_error*) {
    return sd_bus_reply_method_return(call, "ssss", "fake", "paigow tests", "1", "1.2");
}

// sd-bus compares a call's signature with the one given here before it runs the handler, so these
// strings must agree with what the handlers read and reply.
const sd_bus_vtable NotificationsTable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("Notify", "susssasa{sv}i", "u", Notify, 0),
    SD_BUS_METHOD("CloseNotification", "u", "", CloseNotification, 0),
    SD_BUS_METHOD("GetServerInformation", "", "ssss", GetServerInformation, 0),
    SD_BUS_SIGNAL("ActionInvoked", "us", 0),
    SD_BUS_SIGNAL("NotificationClosed", "uu", 0),
    SD_BUS_VTABLE_END,
};

}  // namespace

FakeNotificationServer::FakeNotificationServer(const std::string& busAddress) {
    server = std::thread([this, busAddress] { Serve(busAddress); });
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!ready && !failed && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // The destructor does not run when a constructor throws, and destroying a joinable thread ends
    // the process, so the thread is stopped and joined here first.
    if (!ready) {
        stop = true;
        server.join();
        throw std::runtime_error("the fake notification service did not start");
    }
}

FakeNotificationServer::~FakeNotificationServer() {
    // Joining before the members go away matters, because the thread uses the lists and the mutex
    // until its loop ends.
    stop = true;
    server.join();
}

std::vector<FakeNotificationServer::Shown> FakeNotificationServer::ShownSoFar() {
    const std::lock_guard lock(mutex);
    return shown;
}

std::vector<std::uint32_t> FakeNotificationServer::ClosedSoFar() {
    const std::lock_guard lock(mutex);
    return closed;
}

void FakeNotificationServer::Click(std::uint32_t id) {
    const std::lock_guard lock(mutex);
    clicks.push_back(id);
}

std::uint32_t FakeNotificationServer::Show(std::string title, std::string text) {
    const std::lock_guard lock(mutex);
    // The entry and the increment share one lock, so the identifier returned is the one recorded:
    // 100 first, then 101.
    shown.push_back({nextId, std::move(title), std::move(text)});
    return nextId++;
}

void FakeNotificationServer::Close(std::uint32_t id) {
    const std::lock_guard lock(mutex);
    closed.push_back(id);
}

void FakeNotificationServer::Serve(std::string busAddress) {
    sd_bus* bus = nullptr;
    sd_bus_slot* object = nullptr;
    // The order counts: the object is registered before the name is requested, so whoever finds
    // the name also finds the methods. With flags 0, a name that already has an owner is a
    // failure.
    if (sd_bus_new(&bus) < 0 || sd_bus_set_address(bus, busAddress.c_str()) < 0 ||
        sd_bus_set_bus_client(bus, 1) < 0 || sd_bus_start(bus) < 0 ||
        sd_bus_add_object_vtable(bus, &object, Path, Name, NotificationsTable, this) < 0 ||
        sd_bus_request_name(bus, Name, 0) < 0) {
        sd_bus_unref(bus);
        failed = true;
        return;
    }
    ready = true;
    while (!stop) {
        // One call handles at most one message. Messages already read into sd-bus's own queue no
        // longer wake poll, so they are drained before waiting.
        while (sd_bus_process(bus, nullptr) > 0) {
        }
        std::vector<std::uint32_t> toClick;
        {
            // Swapping empties the queue under the lock, and the signals are then sent without
            // holding it.
            const std::lock_guard lock(mutex);
            toClick.swap(clicks);
        }
        for (const std::uint32_t id : toClick)
            sd_bus_emit_signal(bus, Path, Name, "ActionInvoked", "us", id, "default");
        sd_bus_flush(bus);
        pollfd fd{sd_bus_get_fd(bus), static_cast<short>(sd_bus_get_events(bus)), 0};
        // Neither a click nor a stop wakes this wait, so the 20 ms limit bounds how long either
        // goes unnoticed.
        poll(&fd, 1, 20);
    }
    // The slot holds a reference to the bus, so it goes first to let the next call free the
    // connection.
    sd_bus_slot_unref(object);
    sd_bus_flush_close_unref(bus);
}

}  // namespace paigow::notifier::test
