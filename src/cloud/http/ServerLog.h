#pragma once

#include <chrono>
#include <iosfwd>
#include <mutex>
#include <string_view>

namespace paigow::cloud {

// What the server tells its operator: one line per answered request (method,
// path, status and duration, nothing else) and the problems it met. Headers,
// query strings and bodies carry tickets, keys, device identifiers and
// receipts, so none of them is ever written; a path that is not a plain call
// name is written as a placeholder for the same reason.
class ServerLog {
public:
    explicit ServerLog(std::ostream& out);

    // Safe from any thread; each line is written whole.
    void Request(std::string_view method, std::string_view path, int status,
                 std::chrono::steady_clock::duration duration);
    void Problem(std::string_view what);

private:
    void Write(const std::string& line);

    std::mutex mutex_;
    std::ostream& out_;
};

}  // namespace paigow::cloud
