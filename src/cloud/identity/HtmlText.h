#pragma once

#include <string>
#include <string_view>

namespace paigow::cloud {

// Text written into an HTML page, as element content or a quoted attribute.
class HtmlText {
public:
    // Every character that could end the text or start markup, escaped.
    static std::string Escape(std::string_view text);
};

}  // namespace paigow::cloud
