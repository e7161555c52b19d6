#pragma once

#include <mutex>
#include <string_view>

namespace paigow::cloud {

// The service's own log, one line per message on stderr. Callers write
// what happened and to whom (a player id); never a ticket, token, device
// identifier, signature or key.
class ServiceLog {
public:
    void Info(std::string_view message);
    void Warning(std::string_view message);
    void Error(std::string_view message);

private:
    void Write(std::string_view level, std::string_view message);

    std::mutex lines;
};

}  // namespace paigow::cloud
