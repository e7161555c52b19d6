#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace paigow::shell {

// The mail a player sends the studio from the options screen or the rate-us
// dialog: to the support address, with the game's feedback subject and the
// device's details below a line for the player's own words.
class FeedbackMail {
public:
    // "mailto:" + address + "?subject=" + subject + "&body=" + body, the
    // subject and body escaped for a link.
    static std::string Link(std::string_view address, std::string_view subject,
                            std::string_view body);
    // The device's details, joined by " | ", between two dashed lines.
    static std::string Body(const std::vector<std::string>& deviceDetails);
};

}  // namespace paigow::shell
