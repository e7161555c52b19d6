#pragma once

#include <boost/beast/http/verb.hpp>
#include <ostream>  // before verb.hpp, which prints a boost::string_view without it
#include <string_view>

namespace paigow::cloud {

// Which requests reach the service. The service answers every call under
// these paths (an unknown call name included); the server answers the rest
// itself, so that the service sees only requests meant for it.
class HttpRoutes {
public:
    enum class Decision { Forward, NotFound, MethodNotAllowed };

    static Decision For(boost::beast::http::verb method, std::string_view path);
    // The Allow header of a 405 answer.
    static const char* AllowedMethods();
    // The path of a request target: what comes before its query string.
    static std::string_view PathOf(std::string_view target);
};

}  // namespace paigow::cloud
