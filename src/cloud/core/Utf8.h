#pragma once

#include <cstddef>
#include <string_view>

namespace paigow::cloud {

// Text from outside (a command line, a client) checked as UTF-8 before it is
// kept, and measured in characters rather than bytes.
class Utf8 {
public:
    static bool Valid(std::string_view text);
    // Characters (code points) of valid UTF-8 text.
    static std::size_t Length(std::string_view text);
};

}  // namespace paigow::cloud
