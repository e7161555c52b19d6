#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace paigow::cloud {

// Where a sign-in sends its code: a desktop app listens on a loopback port
// of its own, so only http://127.0.0.1:PORT/... and http://localhost:PORT/...
// may receive one. Anything else would hand a player's code to whoever
// wrote the address.
class LoopbackRedirect {
public:
    static constexpr std::size_t LongestUri = 512;

    // Whether the address is a loopback one, with a port and a path, in
    // plain URL characters (nothing that could break out of a header or a
    // page) and without a fragment.
    static bool IsAllowed(std::string_view uri);
    // The address with the parameters added to its query.
    static std::string With(std::string_view uri,
                            const std::vector<std::pair<std::string, std::string>>& parameters);
};

}  // namespace paigow::cloud
