/*
 * Runs the real server as a child process for as long as the object lives, with its key file,
 * settings, database and error output in one scratch folder.
 */
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cloud/HttpTestProcess.h"
#include "engine/ScratchDirectory.h"

namespace paigow::cloud::test {

// paigow-cloud serving its /check page on loopback to one access key, with
// one more setting that says where it places loopback callers
// ("defaultCountryCode", "defaultTimeZone").
class LocationLookupServer {
public:
    // Writes the key file and the settings, starts the server and waits for its first line. It
    // reports no error itself: callers must check that host is not empty. The setting and value go
    // into the JSON as they are, so they must not need escaping.
    LocationLookupServer(std::string_view accessKey, std::string_view setting,
                         std::string_view value) {
        const auto keyFile = directory / "location.keys";
        const int fd = ::open(keyFile.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        const std::string keys = std::string(accessKey) + "\n";
        const bool written =
            ::write(fd, keys.data(), keys.size()) == static_cast<ssize_t>(keys.size());
        if (fd >= 0) ::close(fd);
        if (!written) return;
        testsupport::WriteBytes(directory / "settings.json",
                                R"({"locationKeyFile":")" + keyFile.string() + R"(",")" +
                                    std::string(setting) + R"(":")" + std::string(value) + R"("})");
        process = std::make_unique<HttpTestProcess>(
            std::vector<std::string>{"serve", "--listen", "127.0.0.1:0", "--database",
                                     "sqlite:" + (directory / "cloud.db").string(), "--settings",
                                     (directory / "settings.json").string()},
            directory / "err");
        // Port 0 lets the system choose a free port, so the real one is known only from this line.
        const std::optional<std::string> ready = process->ReadLine();
        const std::string prefix = "listening on ";
        if (ready && ready->starts_with(prefix)) host = "http://" + ready->substr(prefix.size());
    }
    ~LocationLookupServer() {
        if (!process) return;
        // Waiting after the signal keeps the folder in place until the server has ended.
        process->Signal(SIGTERM);
        process->Wait();
    }
    LocationLookupServer(const LocationLookupServer&) = delete;
    LocationLookupServer& operator=(const LocationLookupServer&) = delete;

    std::string ErrorOutput() const { return testsupport::ReadBytes(directory / "err"); }

    // "http://127.0.0.1:PORT"; empty when the server did not start.
    std::string host;

private:
    // Declared before the process, so it is destroyed after it.
    testsupport::ScratchDirectory directory;
    std::unique_ptr<HttpTestProcess> process;
};

}  // namespace paigow::cloud::test
