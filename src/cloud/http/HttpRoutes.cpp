#include "cloud/http/HttpRoutes.h"

#include <array>

namespace paigow::cloud {

namespace {

namespace http = boost::beast::http;

struct Route {
    std::string_view path;
    // A prefix route takes any non-empty name after its path.
    bool prefix;
};

// Every call is a POST with a JSON body; a read the service may add later as
// a GET will need its method named here as well.
constexpr std::array Routes{
    Route{"/Client/", true},
    Route{"/CloudScript/ExecuteFunction", false},
    Route{"/Operator/", true},
};

bool Matches(const Route& route, std::string_view path) {
    if (!route.prefix) return path == route.path;
    return path.size() > route.path.size() && path.substr(0, route.path.size()) == route.path;
}

}  // namespace

HttpRoutes::Decision HttpRoutes::For(http::verb method, std::string_view path) {
    for (const Route& route : Routes) {
        if (!Matches(route, path)) continue;
        return method == http::verb::post ? Decision::Forward : Decision::MethodNotAllowed;
    }
    return Decision::NotFound;
}

const char* HttpRoutes::AllowedMethods() {
    return "POST";
}

std::string_view HttpRoutes::PathOf(std::string_view target) {
    return target.substr(0, target.find('?'));
}

}  // namespace paigow::cloud
