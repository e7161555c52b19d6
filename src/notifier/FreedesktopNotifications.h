#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct sd_bus;
struct sd_bus_slot;

namespace paigow::notifier {

// The desktop's notification service (org.freedesktop.Notifications) on the
// session bus: shows a notification with a default action, closes one, and
// hears which was clicked or closed. One connection, used from one thread.
class FreedesktopNotifications {
public:
    static constexpr const char* ServiceName = "org.freedesktop.Notifications";
    static constexpr const char* ObjectPath = "/org/freedesktop/Notifications";
    // The action a click on the notification's body invokes.
    static constexpr const char* DefaultAction = "default";
    static constexpr const char* AppName = "Pai Gow Poker";

    // The session bus of this login, or the bus at this address (a test's).
    // Null, with the reason in error, when there is none to reach.
    static std::unique_ptr<FreedesktopNotifications> Connect(
        const std::optional<std::string>& address, std::string* error = nullptr);
    ~FreedesktopNotifications();
    FreedesktopNotifications(const FreedesktopNotifications&) = delete;
    FreedesktopNotifications& operator=(const FreedesktopNotifications&) = delete;

    // Shows it; the service's number for it, or none when the service did
    // not answer (there may be no notification service on the bus at all).
    std::optional<std::uint32_t> Notify(const std::string& title, const std::string& text,
                                        std::string* error = nullptr);
    // Takes it off the screen; sent without waiting for the answer.
    void Close(std::uint32_t shownAs);

    // Heard while Process runs: a click (its action key) and a close.
    std::function<void(std::uint32_t shownAs, const std::string& action)> OnActionInvoked;
    std::function<void(std::uint32_t shownAs)> OnClosed;
    // Hears the service's signals from now on.
    bool Listen(std::string* error = nullptr);

    // For a poll: the connection's descriptor and the events it waits for.
    int Fd() const;
    short Events() const;
    // Handles what has arrived; false when the connection is lost.
    bool Process();

private:
    explicit FreedesktopNotifications(sd_bus* bus);

    sd_bus* bus;
    sd_bus_slot* actionSlot = nullptr;
    sd_bus_slot* closedSlot = nullptr;
};

}  // namespace paigow::notifier
