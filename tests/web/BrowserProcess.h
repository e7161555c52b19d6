#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

namespace paigow::web::test {

// A headless Chromium started by a test, on a profile folder the test names,
// reached over the DevTools protocol on a loopback port it picks itself. It
// runs in a process group of its own: only that group is ever signalled, so
// the browser's helper processes end with it and nothing else does.
class BrowserProcess {
public:
    // The browser on PATH, if there is one.
    static std::optional<std::filesystem::path> Find();

    // Starts the browser on the profile (made if missing); throws when it
    // does not say where its DevTools listen within the patience.
    explicit BrowserProcess(const std::filesystem::path& profile,
                            std::chrono::seconds patience = std::chrono::seconds(60));
    // A browser still running is killed with its group.
    ~BrowserProcess();
    BrowserProcess(const BrowserProcess&) = delete;
    BrowserProcess& operator=(const BrowserProcess&) = delete;

    unsigned short Port() const { return port; }
    // "/devtools/browser/<id>".
    const std::string& BrowserPath() const { return browserPath; }
    // What the browser wrote to its standard error so far.
    std::string Errors() const;

    // Asks the browser to close (Browser.close), as a player closes it: the
    // profile is written out before it exits. Throws when it does not exit
    // within the patience (it is killed then).
    void Close(std::chrono::seconds patience = std::chrono::seconds(30));
    bool Running() const { return pid > 0; }

private:
    // Whether the browser has exited; a browser that has is reaped with its group.
    bool Exited();
    void Kill();
    // Kills what is left of the browser's group and waits until it is gone.
    void EndGroup();

    std::filesystem::path errorFile;
    pid_t pid = -1;
    unsigned short port = 0;
    std::string browserPath;
};

}  // namespace paigow::web::test
