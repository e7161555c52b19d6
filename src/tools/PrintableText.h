#pragma once

#include <string>
#include <string_view>

namespace paigow::tools {

// Text from outside (a line of input, a word of the command line) made safe
// to echo in a message: every byte that is not printable ASCII is written as
// \xNN, so a stray control byte cannot garble the terminal or split a line.
class PrintableText {
public:
    static std::string Escape(std::string_view text);
};

}  // namespace paigow::tools
