#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace paigow::tools {

// An option of a subcommand that takes a value: "--name value" or "--name=value".
class ValueOption {
public:
    enum class Found { Other, Value, NoValue };

    // What args[i] is: another word, this option with its value (then value
    // holds it and i is moved past it), or this option at the end of the line.
    static Found Read(std::span<const std::string> args, std::size_t& i, std::string_view name,
                      std::string_view& value);
    // "--name needs a value".
    static std::string NeedsValue(std::string_view name);
};

}  // namespace paigow::tools
