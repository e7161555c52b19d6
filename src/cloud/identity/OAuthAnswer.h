#pragma once

#include <string>
#include <string_view>

#include "cloud/http/SidePage.h"

namespace paigow::cloud {

// The answers of the sign-in, token and revocation pages, in the shapes
// OAuth clients expect; none of them may be kept by a cache.
class OAuthAnswer {
public:
    // {"error": code}, as the token and revocation endpoints answer.
    static SidePage::Answer Error(int status, std::string_view code);
    static SidePage::Answer Json(int status, std::string body);
    static SidePage::Answer Html(int status, std::string body);
    static SidePage::Answer Redirect(std::string location);
    static SidePage::Answer Empty();
    // 405 for a method the page does not take.
    static SidePage::Answer OnlyAllows(std::string_view methods);
    // Whether a request's body is a form, as a POST to the pages must be.
    static bool IsForm(const SidePage::Request& request);
};

}  // namespace paigow::cloud
