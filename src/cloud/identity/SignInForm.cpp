/*
 * Builds the HTML of the hosted sign-in page and of the page that refuses a sign-in. Both hand a
 * finished body to Document, which wraps it in the shared head and style. The app's request
 * travels through the form as hidden fields, so it comes back with the post and need not be
 * remembered in between.
 */
#include "cloud/identity/SignInForm.h"

#include "cloud/identity/HtmlText.h"

namespace paigow::cloud {

namespace {

// Only the value is escaped; the name goes in as it stands, so pass a literal there.
std::string Hidden(std::string_view name, std::string_view value) {
    return "<input type=\"hidden\" name=\"" + std::string(name) + "\" value=\"" +
           HtmlText::Escape(value) + "\">\n";
}

// The title is escaped here but the content is inserted as it is, so callers must escape every
// outside text they put into it.
std::string Document(std::string_view title, const std::string& content) {
    return "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
           "<title>" +
           HtmlText::Escape(title) +
           "</title>\n<style>body{font-family:sans-serif;max-width:24em;margin:3em auto}"
           "label,input,button{display:block;margin:.4em 0}.problem{color:#b00}</style>\n"
           "</head>\n<body>\n" +
           content + "</body>\n</html>\n";
}

}  // namespace

std::string SignInForm::Page(const IdentityProvider& provider, const AuthorizationRequest& request,
                             std::string_view name, std::string_view problem) {
    // Kept unescaped, because the heading and Document each escape it themselves; escaping it here
    // as well would do so twice.
    const std::string title = "Sign in with " + std::string(provider.Title());
    std::string content = "<h1>" + HtmlText::Escape(title) + "</h1>\n";
    if (!problem.empty()) {
        content += "<p class=\"problem\">" + HtmlText::Escape(problem) + "</p>\n";
    }
    content +=
        "<form method=\"post\" action=\"" + HtmlText::Escape(provider.AuthorizePath()) + "\">\n";
    content += Hidden("response_type", request.responseType);
    content += Hidden("client_id", request.clientId);
    content += Hidden("redirect_uri", request.redirectUri);
    content += Hidden("state", request.state);
    content += Hidden("code_challenge", request.codeChallenge);
    content += Hidden("code_challenge_method", request.codeChallengeMethod);
    // After a failed attempt the typed name is filled in again, while the password field comes
    // back empty.
    content += "<label>Name <input name=\"name\" autocomplete=\"username\" required value=\"" +
               HtmlText::Escape(name) + "\"></label>\n";
    // Both buttons send the same form; the browser adds only the pressed one's value, so "action"
    // tells signing in from registering.
    content +=
        "<label>Password <input name=\"password\" type=\"password\" "
        "autocomplete=\"current-password\" required></label>\n"
        "<button name=\"action\" value=\"signin\">Sign in</button>\n"
        "<button name=\"action\" value=\"register\">Register</button>\n"
        "</form>\n";
    return Document(title, content);
}

std::string SignInForm::Refusal(std::string_view title, std::string_view reason) {
    return Document(title, "<h1>" + HtmlText::Escape(title) + "</h1>\n<p>" +
                               HtmlText::Escape(reason) + "</p>\n");
}

}  // namespace paigow::cloud
