#pragma once

#include <chrono>
#include <deque>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace paigow::web::test {

class BrowserProcess;
class DevToolsSocket;

// The browser's page, driven over the DevTools protocol as a test drives a
// player's browser: open an address, read what the page's script says, take
// a picture. Synchronous; every call has a deadline, and a failed wait says
// the last value it saw and what the page logged.
class DevToolsPage {
public:
    static constexpr auto CommandPatience = std::chrono::seconds(30);
    static constexpr auto LoadPatience = std::chrono::seconds(60);
    // How many of the page's last console lines a failure shows.
    static constexpr std::size_t ConsoleLinesKept = 50;

    // The browser's first page (its about:blank), opened if it has none.
    explicit DevToolsPage(const BrowserProcess& browser);
    ~DevToolsPage();
    DevToolsPage(const DevToolsPage&) = delete;
    DevToolsPage& operator=(const DevToolsPage&) = delete;

    // Opens the address and waits for the page's load event.
    void Navigate(const std::string& url);
    void Reload();
    // The expression's value (a promise's, once settled), as JSON; an
    // expression that throws throws std::runtime_error with its message.
    nlohmann::json Evaluate(const std::string& expression);
    // Evaluates the expression every 100 ms until its value is truthy, and
    // returns that value; throws at the deadline.
    nlohmann::json WaitFor(const std::string& expression, std::chrono::milliseconds patience);
    // The page as shown, as PNG bytes.
    std::string Screenshot();
    // A phone held sideways: a mobile viewport of this size at one pixel per
    // CSS pixel, with touch input.
    void SetPhoneViewport(int width, int height);

    // The page's last console lines and uncaught exceptions, one a line.
    std::string ConsoleText() const;

private:
    void Keep(const nlohmann::json& event);
    void WaitForLoad(const std::string& what);

    std::unique_ptr<DevToolsSocket> socket;
    std::deque<std::string> console;
};

}  // namespace paigow::web::test
