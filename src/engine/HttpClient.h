#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace paigow::engine {

// The platform's web requests (the location lookup, the cloud service over
// the network). Send returns at once; done runs exactly once, on the main
// thread, through the app's queue, unless the client is destroyed first.
class HttpClient {
public:
    struct Request {
        std::string method = "GET";
        // https:// or http:// only; the client refuses anything else.
        std::string url;
        std::vector<std::pair<std::string, std::string>> headers;
        std::string body;
        std::chrono::milliseconds timeout{10'000};
    };

    struct Response {
        // False when no HTTP answer came back (no route, refused, timed out,
        // a certificate that is not trusted); failure then says why.
        bool completed = false;
        int status = 0;
        std::string body;
        std::string failure;
    };

    using Done = std::function<void(Response)>;

    virtual ~HttpClient() = default;
    virtual void Send(Request request, Done done) = 0;
};

}  // namespace paigow::engine
