#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace paigow::cloud {

// A part of paigow-cloud that answers HTTP paths of its own beside the
// service's calls: the sign-in pages of the identity providers, the token
// revocation, the location lookup. The server asks each page in turn whether
// it owns a request's path before it answers "no such path". Handle may be
// called from several threads at once.
class SidePage {
public:
    struct Request {
        // "GET", "POST", ... as sent.
        std::string method;
        // The path and its query string, as sent ("/check?access_key=...").
        std::string target;
        std::vector<std::pair<std::string, std::string>> headers;
        std::string body;
        // The peer's address, without the port.
        std::string peer;

        // The value of a header, case-insensitive; empty when absent.
        std::string_view Header(std::string_view name) const;
    };

    struct Answer {
        int status = 200;
        std::string contentType = "application/json";
        std::vector<std::pair<std::string, std::string>> headers;
        std::string body;
    };

    virtual ~SidePage() = default;
    // Whether this page answers the path (without its query string).
    virtual bool Owns(std::string_view path) const = 0;
    virtual Answer Handle(const Request& request) = 0;
};

}  // namespace paigow::cloud
