/*
 * Drives one browser page over a DevTools socket of its own. The constructor finds or opens the
 * page through the browser's socket, then connects to it and turns on its events. Navigate and
 * Reload send a command and wait for the load event, while Evaluate brings script values back as
 * JSON and WaitFor repeats it. Console events pass through ConsoleLine into a bounded list that
 * the messages of failed waits quote.
 */
#include "web/DevToolsPage.h"

#include <array>
#include <stdexcept>
#include <thread>

#include "web/BrowserProcess.h"
#include "web/DevToolsSocket.h"

namespace paigow::web::test {

using json = nlohmann::json;

namespace {

// Standard base64 (RFC 4648), as Page.captureScreenshot sends the picture.
std::string DecodeBase64(const std::string& text) {
    // One entry for each value of an unsigned char; -1 marks characters outside the alphabet.
    std::array<int, 256> values{};
    values.fill(-1);
    const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (std::size_t i = 0; i < alphabet.size(); ++i)
        values[static_cast<unsigned char>(alphabet[i])] = static_cast<int>(i);
    std::string bytes;
    bytes.reserve(text.size() / 4 * 3);
    unsigned int bits = 0;
    int count = 0;
    // Each character adds 6 bits, and a byte is taken off the top once 8 are waiting. For "TWFu",
    // T is 19 and W is 22, so bits is 1238 with 12 waiting; shifted right by 4 it gives 77, 'M',
    // and 4 bits stay for the next byte. Bits already used are not cleared, so the mask drops
    // them.
    for (const char c : text) {
        // Padding ends the data; the 2 or 4 bits still waiting are filler and are dropped.
        if (c == '=') break;
        const int value = values[static_cast<unsigned char>(c)];
        if (value < 0) throw std::runtime_error("the screenshot is not base64");
        bits = (bits << 6) | static_cast<unsigned int>(value);
        count += 6;
        if (count >= 8) {
            count -= 8;
            bytes.push_back(static_cast<char>((bits >> count) & 0xFF));
        }
    }
    return bytes;
}

// JavaScript's truthiness of a value returned by value.
bool Truthy(const json& value) {
    // Evaluate gives null for undefined as well, so both count as false here.
    if (value.is_null()) return false;
    if (value.is_boolean()) return value.get<bool>();
    if (value.is_number()) return value.get<double>() != 0;
    if (value.is_string()) return !value.get<std::string>().empty();
    return true;
}

// An empty result means the event is not one to keep, and Keep relies on that. A call such as
// console.log('tick', 3) becomes "console.log: tick 3".
std::string ConsoleLine(const json& event) {
    const std::string method = event.value("method", "");
    const json& params = event["params"];
    if (method == "Runtime.consoleAPICalled") {
        std::string line = "console." + params.value("type", "log") + ":";
        for (const json& argument : params.value("args", json::array())) {
            line += " ";
            if (argument.contains("value")) {
                const json& value = argument["value"];
                line += value.is_string() ? value.get<std::string>() : value.dump();
            } else {
                // Objects not sent by value have only a description, such as their class name.
                line += argument.value("description", argument.value("type", "?"));
            }
        }
        return line;
    }
    if (method == "Log.entryAdded") {
        const json& entry = params["entry"];
        return "log." + entry.value("level", "?") + ": " + entry.value("text", "") + " " +
               entry.value("url", "");
    }
    if (method == "Runtime.exceptionThrown") {
        const json& details = params["exceptionDetails"];
        std::string text = details.value("text", "exception");
        if (details.contains("exception"))
            text += " " + details["exception"].value("description", "");
        return "exception: " + text;
    }
    return {};
}

}  // namespace

DevToolsPage::DevToolsPage(const BrowserProcess& browser) {
    std::string targetId;
    {
        // The browser's own socket is needed only to find the page's id and closes with this
        // block.
        DevToolsSocket root(browser.Port(), browser.BrowserPath(), CommandPatience);
        const json targets = root.Call("Target.getTargets", json::object(), CommandPatience);
        for (const json& target : targets.value("targetInfos", json::array())) {
            if (target.value("type", "") == "page") {
                targetId = target.value("targetId", "");
                break;
            }
        }
        if (targetId.empty())
            targetId = root.Call("Target.createTarget", {{"url", "about:blank"}}, CommandPatience)
                           .value("targetId", "");
    }
    if (targetId.empty()) throw std::runtime_error("the browser has no page");
    socket = std::make_unique<DevToolsSocket>(browser.Port(), "/devtools/page/" + targetId,
                                              CommandPatience);
    // The handler is set before the domains are enabled, so no event they bring finds it missing.
    // It holds this, which stays valid because the page cannot be copied. WaitForLoad depends on
    // Page.enable, the console lines on the other two.
    socket->OnEvent([this](const json& event) { Keep(event); });
    for (const char* domain : {"Page.enable", "Runtime.enable", "Log.enable"})
        socket->Call(domain, json::object(), CommandPatience);
}

// Defined here because unique_ptr needs the complete DevToolsSocket to delete it, and the header
// only declares that class.
DevToolsPage::~DevToolsPage() = default;

void DevToolsPage::Keep(const json& event) {
    std::string line = ConsoleLine(event);
    if (line.empty()) return;
    console.push_back(std::move(line));
    while (console.size() > ConsoleLinesKept) console.pop_front();
}

std::string DevToolsPage::ConsoleText() const {
    std::string text;
    for (const std::string& line : console) text += line + "\n";
    return text;
}

// The text in what serves only the failure message; the first load event seen ends the wait.
void DevToolsPage::WaitForLoad(const std::string& what) {
    const bool loaded = socket->WaitForEvent(
        [](const json& event) { return event.value("method", "") == "Page.loadEventFired"; },
        DevToolsSocket::Clock::now() + LoadPatience);
    if (!loaded)
        throw std::runtime_error(what + " did not load in time; the page's console:\n" +
                                 ConsoleText());
}

void DevToolsPage::Navigate(const std::string& url) {
    const json result = socket->Call("Page.navigate", {{"url", url}}, CommandPatience);
    // A failed navigation is reported in the reply, so it throws at once instead of waiting out
    // LoadPatience.
    if (result.contains("errorText"))
        throw std::runtime_error("cannot open " + url + ": " + result["errorText"].dump());
    WaitForLoad(url);
}

void DevToolsPage::Reload() {
    socket->Call("Page.reload", json::object(), CommandPatience);
    WaitForLoad("the reloaded page");
}

json DevToolsPage::Evaluate(const std::string& expression) {
    const json result =
        socket->Call("Runtime.evaluate",
                     {{"expression", expression}, {"returnByValue", true}, {"awaitPromise", true}},
                     CommandPatience);
    // A rejected promise ends up here too, because awaitPromise is set.
    if (result.contains("exceptionDetails")) {
        const json& details = result["exceptionDetails"];
        std::string text = details.value("text", "exception");
        if (details.contains("exception"))
            text += " " + details["exception"].value("description", "");
        throw std::runtime_error(expression + " threw: " + text);
    }
    // An undefined result carries no "value", so it comes back as JSON null.
    return result.value("result", json::object()).value("value", json());
}

json DevToolsPage::WaitFor(const std::string& expression, std::chrono::milliseconds patience) {
    // The deadline is checked after each evaluation, so the expression is tried at least once even
    // with no patience. Pauses are cut to fit: with 700 ms and 650 gone, the next lasts 50 ms and
    // one last try follows.
    const auto deadline = DevToolsSocket::Clock::now() + patience;
    std::string last = "nothing yet";
    while (true) {
        try {
            json value = Evaluate(expression);
            if (Truthy(value)) return value;
            // Dumped as JSON, so an empty string shows as "" in the message and not as nothing.
            last = value.dump();
        } catch (const std::runtime_error& error) {
            // Not yet defined, say: the page may still be starting.
            last = error.what();
        }
        const auto now = DevToolsSocket::Clock::now();
        if (now >= deadline) break;
        // The pause reads the page's events, its console lines among them.
        socket->WaitForEvent([](const json&) { return false; },
                             std::min(deadline, now + std::chrono::milliseconds(100)));
    }
    throw std::runtime_error("waited " + std::to_string(patience.count()) + " ms for " +
                             expression + "; last value: " + last + "\nthe page's console:\n" +
                             ConsoleText());
}

std::string DevToolsPage::Screenshot() {
    const json result =
        socket->Call("Page.captureScreenshot", {{"format", "png"}}, CommandPatience);
    return DecodeBase64(result.value("data", ""));
}

void DevToolsPage::SetPhoneViewport(int width, int height) {
    socket->Call("Emulation.setDeviceMetricsOverride",
                 {{"width", width},
                  {"height", height},
                  {"deviceScaleFactor", 1},
                  {"mobile", true},
                  {"screenOrientation", {{"type", "landscapePrimary"}, {"angle", 90}}}},
                 CommandPatience);
    // The metrics override does not bring touch input, so it is turned on separately.
    socket->Call("Emulation.setTouchEmulationEnabled", {{"enabled", true}, {"maxTouchPoints", 5}},
                 CommandPatience);
}

}  // namespace paigow::web::test
