/*
 * Matches one argument against an option name and returns the value as a view into the argument
 * strings, which must outlive it.
 */
#include "tools/ValueOption.h"

namespace paigow::tools {

ValueOption::Found ValueOption::Read(std::span<const std::string> args, std::size_t& i,
                                     std::string_view name, std::string_view& value) {
    const std::string_view arg = args[i];
    if (arg == name) {
        // i stays on the option itself when no word follows.
        if (i + 1 >= args.size()) return Found::NoValue;
        value = args[++i];
        return Found::Value;
    }
    // The '=' test keeps "--threadsX" from matching; "--threads=" matches with an empty value,
    // which the caller has to judge.
    if (arg.size() > name.size() && arg.starts_with(name) && arg[name.size()] == '=') {
        value = arg.substr(name.size() + 1);
        return Found::Value;
    }
    return Found::Other;
}

std::string ValueOption::NeedsValue(std::string_view name) {
    return std::string(name) + " needs a value";
}

}  // namespace paigow::tools
