/*
 * Talks to the desktop's notification service through one sd-bus connection, which Connect opens
 * and the destructor flushes and closes. Notify blocks for the service's answer and returns its
 * number for the notification; Close takes that number and both signal handlers pass it on. The
 * handlers run inside Process, once Listen has registered them with this object as their user
 * data, so OnActionInvoked and OnClosed are called on the thread that calls Process. Fd and Events
 * let the caller sleep in a poll between calls of Process.
 */
#include "notifier/FreedesktopNotifications.h"

#include <systemd/sd-bus.h>

#include <cstring>

namespace paigow::notifier {

namespace {

constexpr const char* Interface = "org.freedesktop.Notifications";
// A notification service that does not answer in this time is taken as gone.
constexpr std::uint64_t CallTimeoutMicroseconds = 5'000'000;
// The service's "critical" would stay until clicked; a reminder is normal.
constexpr std::uint8_t NormalUrgency = 1;

// sd-bus calls return a negative errno on failure, so the sign is turned before strerror:
// -ECONNREFUSED becomes "no session bus: Connection refused".
std::string Describe(const char* what, int result) {
    return std::string(what) + ": " + std::strerror(-result);
}

// Process gets here with the pointer Listen registered. A signal with other argument types is
// passed over, and 0 lets sd-bus go on to other matches.
int ActionInvoked(sd_bus_message* message, void* self, sd_bus_error*) {
    std::uint32_t shownAs = 0;
    const char* action = nullptr;
    if (sd_bus_message_read(message, "us", &shownAs, &action) < 0) return 0;
    auto& notifications = *static_cast<FreedesktopNotifications*>(self);
    if (notifications.OnActionInvoked) notifications.OnActionInvoked(shownAs, action);
    return 0;
}

// The reason is read but not passed on, so a timeout, a dismissal and a Close from this program
// reach OnClosed alike.
int NotificationClosed(sd_bus_message* message, void* self, sd_bus_error*) {
    std::uint32_t shownAs = 0;
    std::uint32_t reason = 0;
    if (sd_bus_message_read(message, "uu", &shownAs, &reason) < 0) return 0;
    auto& notifications = *static_cast<FreedesktopNotifications*>(self);
    if (notifications.OnClosed) notifications.OnClosed(shownAs);
    return 0;
}

}  // namespace

std::unique_ptr<FreedesktopNotifications> FreedesktopNotifications::Connect(
    const std::optional<std::string>& address, std::string* error) {
    sd_bus* bus = nullptr;
    int result = 0;
    // Each step runs only if the one before succeeded, so result keeps the first failure. The
    // address and the client flag must be set before the start; the flag makes sd-bus greet the
    // bus daemon and get a name of its own.
    if (address) {
        result = sd_bus_new(&bus);
        if (result >= 0) result = sd_bus_set_address(bus, address->c_str());
        if (result >= 0) result = sd_bus_set_bus_client(bus, 1);
        if (result >= 0) result = sd_bus_start(bus);
    } else {
        result = sd_bus_open_user(&bus);
    }
    if (result < 0) {
        if (error) *error = Describe("no session bus", result);
        sd_bus_unref(bus);
        return nullptr;
    }
    return std::unique_ptr<FreedesktopNotifications>(new FreedesktopNotifications(bus));
}

FreedesktopNotifications::FreedesktopNotifications(sd_bus* connection) : bus(connection) {}

FreedesktopNotifications::~FreedesktopNotifications() {
    // The matches hold a pointer to this object, so they go before the connection does. Without
    // Listen both slots are null, which the unref accepts.
    sd_bus_slot_unref(actionSlot);
    sd_bus_slot_unref(closedSlot);
    sd_bus_flush_close_unref(bus);
}

std::optional<std::uint32_t> FreedesktopNotifications::Notify(const std::string& title,
                                                              const std::string& text,
                                                              std::string* error) {
    sd_bus_message* call = nullptr;
    sd_bus_message* reply = nullptr;
    sd_bus_error failure = SD_BUS_ERROR_NULL;
    // Ends a failed Notify. The service's own message is preferred to the errno text and is copied
    // before the error that owns it is freed; call and reply may still be null here.
    const auto fail = [&](const char* what, int result) -> std::optional<std::uint32_t> {
        if (error) {
            *error = failure.message ? std::string(what) + ": " + failure.message
                                     : Describe(what, result);
        }
        sd_bus_error_free(&failure);
        sd_bus_message_unref(call);
        sd_bus_message_unref(reply);
        return std::nullopt;
    };
    int result = sd_bus_message_new_method_call(bus, &call, ServiceName, ObjectPath, Interface,
                                                "Notify");
    if (result < 0) return fail("cannot make the call", result);
    // app_name, replaces_id, app_icon, summary, body; the one action is the
    // click on the notification, which opens the game.
    result = sd_bus_message_append(call, "susss", AppName, 0u, "", title.c_str(), text.c_str());
    // Actions are listed as key and label in turn, so one action counts as 2 strings.
    if (result >= 0) result = sd_bus_message_append(call, "as", 2, DefaultAction, "Play");
    // One hint: its key, then a variant holding a byte, the type urgency has in the protocol.
    if (result >= 0)
        result = sd_bus_message_append(call, "a{sv}", 1, "urgency", "y", NormalUrgency);
    // -1: the service's own time on screen.
    if (result >= 0) result = sd_bus_message_append(call, "i", -1);
    if (result < 0) return fail("cannot fill the call", result);
    result = sd_bus_call(bus, call, CallTimeoutMicroseconds, &failure, &reply);
    if (result < 0) return fail("the notification service did not show it", result);
    std::uint32_t shownAs = 0;
    result = sd_bus_message_read(reply, "u", &shownAs);
    if (result < 0) return fail("the notification service answered oddly", result);
    // From here on fail must not be used: it would release both messages a second time.
    sd_bus_message_unref(call);
    sd_bus_message_unref(reply);
    // 0 is no number the service gives out; a notification must be findable.
    if (shownAs == 0) {
        if (error) *error = "the notification service gave it no number";
        return std::nullopt;
    }
    return shownAs;
}

// Best effort: a failed step skips the send and is not reported. The flush writes the message out
// now instead of leaving it to a later Process.
void FreedesktopNotifications::Close(std::uint32_t shownAs) {
    sd_bus_message* call = nullptr;
    if (sd_bus_message_new_method_call(bus, &call, ServiceName, ObjectPath, Interface,
                                       "CloseNotification") >= 0 &&
        sd_bus_message_append(call, "u", shownAs) >= 0 &&
        sd_bus_message_set_expect_reply(call, 0) >= 0) {
        sd_bus_send(bus, call, nullptr);
        sd_bus_flush(bus);
    }
    sd_bus_message_unref(call);
}

bool FreedesktopNotifications::Listen(std::string* error) {
    // After a successful call, another adds no second pair of matches, so a click is not reported
    // twice.
    if (actionSlot != nullptr) return true;
    // No sender in the match: the service's name belongs to whichever
    // program serves it now, and the signal comes from that one's own name.
    int result = sd_bus_match_signal(bus, &actionSlot, nullptr, ObjectPath, Interface,
                                     "ActionInvoked", ActionInvoked,
                                     this);
    if (result >= 0)
        result = sd_bus_match_signal(bus, &closedSlot, nullptr, ObjectPath, Interface,
                                     "NotificationClosed",
                                     NotificationClosed, this);
    if (result < 0) {
        if (error) *error = Describe("cannot hear the notification service", result);
        return false;
    }
    return true;
}

int FreedesktopNotifications::Fd() const {
    return sd_bus_get_fd(bus);
}

short FreedesktopNotifications::Events() const {
    const int events = sd_bus_get_events(bus);
    // An error becomes an empty mask; poll still reports a hangup or an error on the descriptor
    // then.
    return static_cast<short>(events < 0 ? 0 : events);
}

bool FreedesktopNotifications::Process() {
    // One sd_bus_process call handles at most one message, so the loop goes on until 0 says that
    // nothing is left.
    while (true) {
        const int result = sd_bus_process(bus, nullptr);
        if (result < 0) return false;
        if (result == 0) return true;
    }
}

}  // namespace paigow::notifier
