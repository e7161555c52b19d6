#pragma once

#include <string>

namespace paigow::cloud {

// One call as it reaches the service, whichever way it came: over HTTP or
// straight from a game in the same process.
struct CloudRequest {
    // "/Client/<Call>", "/CloudScript/ExecuteFunction", "/Operator/<Command>".
    std::string path;
    // The JSON body as received; the service checks its size and shape.
    std::string body;
    // The session ticket (the X-Authorization header); empty when none.
    std::string authorization;
    // The operator key (the X-Operator-Key header); empty when none.
    std::string operatorKey;
    // Who is calling, for the request rate and the login's location: the
    // peer's address over HTTP, "in-process" for a game in the same process.
    std::string peer;
};

}  // namespace paigow::cloud
