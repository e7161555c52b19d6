#pragma once

#include <string>
#include <string_view>

namespace paigow::engine {

// Hands a link to the system (the mail program, the browser). Only mailto:
// and https: links are opened, and only when they are already escaped: no
// spaces, control characters, quotes or other characters outside the URL
// alphabet. Reached as context.Find<engine::UrlOpener>(); with none, links are
// logged and not opened.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;

    // False when the link is refused or the system could not be asked.
    bool Open(std::string_view url);

    // mailto: or https:, and nothing but the URL alphabet after it.
    static bool IsSafeToOpen(std::string_view url);
    // Every byte outside the unreserved set (letters, digits, "-._~") as
    // %XX, so "+" and spaces come out as "%2B" and "%20".
    static std::string Escape(std::string_view text);

protected:
    // Called with a link that passed IsSafeToOpen.
    virtual bool OpenChecked(const std::string& url) = 0;
};

}  // namespace paigow::engine
