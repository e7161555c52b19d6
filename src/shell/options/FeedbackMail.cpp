/*
 * Builds the feedback mail as a mailto link: Body lays out the device details, and Link escapes
 * that text into the address line.
 */
#include "shell/options/FeedbackMail.h"

#include "engine/UrlOpener.h"

namespace paigow::shell {

std::string FeedbackMail::Link(std::string_view address, std::string_view subject,
                               std::string_view body) {
    return "mailto:" + std::string(address) + "?subject=" + engine::UrlOpener::Escape(subject) +
           "&body=" + engine::UrlOpener::Escape(body);
}

std::string FeedbackMail::Body(const std::vector<std::string>& deviceDetails) {
    std::string body = "\n\n----------------------\nDevice Info:\n";
    for (std::size_t i = 0; i < deviceDetails.size(); ++i) {
        // The separator goes before every detail but the first: "A" and "B" give "A | B", and one
        // detail stands alone.
        if (i > 0) body += " | ";
        body += deviceDetails[i];
    }
    return body + "\n----------------------";
}

}  // namespace paigow::shell
