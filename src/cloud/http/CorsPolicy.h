#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace paigow::cloud {

// Which other sites' pages a browser lets call the service and read its
// answers: the web build of the game served from an origin of its own. Only
// the origins the operator names, each exactly; never a wildcard, as the
// answers carry session tickets. Safe from any thread once made.
class CorsPolicy {
public:
    using Headers = std::vector<std::pair<std::string, std::string>>;

    CorsPolicy() = default;
    explicit CorsPolicy(std::vector<std::string> origins);

    // Whether the request's Origin header is one of the named origins.
    bool Allows(std::string_view origin) const;
    // What an answer to a call from that origin adds, so that the browser
    // hands it to the page; nothing for an origin that is not allowed.
    Headers AnswerHeaders(std::string_view origin) const;
    // The answer to a browser asking leave to call (OPTIONS): what it may
    // send and how long it may remember. Nothing for an origin that is not
    // allowed, whose preflight is refused.
    Headers PreflightHeaders(std::string_view origin) const;

private:
    std::vector<std::string> origins_;
};

}  // namespace paigow::cloud
