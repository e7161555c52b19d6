/*
 * Serves an identity provider's sign-in page: a GET shows the form, a POST signs a player in or
 * registers one and sends the browser back to the app with a code. Handle parses the fields and
 * checks the app's request before SignIn reads a name or password. Redirect builds the answers
 * that go to the app, errors included.
 */
#include "cloud/identity/AuthorizationPage.h"

#include "cloud/identity/LoopbackRedirect.h"
#include "cloud/identity/OAuthAnswer.h"
#include "cloud/identity/SignInForm.h"

namespace paigow::cloud {

AuthorizationPage::AuthorizationPage(const IdentityProvider& hosted, Storage& storage,
                                     CloudSettings::Clock clock)
    : provider(hosted), players(storage), codes(storage), now(std::move(clock)) {}

bool AuthorizationPage::Owns(std::string_view path) const {
    return path == provider.AuthorizePath();
}

SidePage::Answer AuthorizationPage::Handle(const Request& request) {
    const bool post = request.method == "POST";
    if (!post && request.method != "GET") return OAuthAnswer::OnlyAllows("GET, POST");
    // Stays empty for fields that do not parse and for a POST that is not a form; both get the 400
    // below.
    std::optional<FormFields> form;
    if (!post) {
        form = FormFields::Parse(FormFields::QueryOf(request.target));
    } else if (OAuthAnswer::IsForm(request)) {
        form = FormFields::Parse(request.body);
    }
    const std::string title = "Sign in with " + std::string(provider.Title());
    if (!form) {
        return OAuthAnswer::Html(400, SignInForm::Refusal(title,
                                                          "The sign-in request is not "
                                                          "well formed."));
    }
    // A POST is read from its body alone, so the form has to send the app's parameters back, and
    // they are checked anew.
    const AuthorizationRequest app = AuthorizationRequest::From(*form);
    switch (app.CheckFor(provider)) {
        case AuthorizationRequest::Check::UntrustedClient:
            // Answered here, not by a redirect, which would send the browser to the very address
            // in doubt.
            return OAuthAnswer::Html(
                400, SignInForm::Refusal(title,
                                         "This app or its return address is not one "
                                         "this sign-in knows."));
        case AuthorizationRequest::Check::UnsupportedResponseType:
            return Redirect(app, {{"error", "unsupported_response_type"}});
        case AuthorizationRequest::Check::InvalidRequest:
            return Redirect(app, {{"error", "invalid_request"}});
        case AuthorizationRequest::Check::Ok:
            break;
    }
    if (!post) return OAuthAnswer::Html(200, SignInForm::Page(provider, app, "", ""));
    return SignIn(app, *form);
}

SidePage::Answer AuthorizationPage::SignIn(const AuthorizationRequest& app,
                                           const FormFields& form) {
    // One time, cut to whole milliseconds, serves both the registration and the code.
    const Instant at = std::chrono::floor<std::chrono::milliseconds>(now());
    const std::string action = form.Get("action");
    const std::string name = form.Get("name");
    const std::string password = form.Get("password");
    ProviderPlayers::Outcome outcome;
    if (action == "register") {
        outcome = players.Register(provider.Kind(), name, password, at);
    } else if (action == "signin") {
        outcome = players.SignIn(provider.Kind(), name, password);
    } else {
        outcome.problem = "Choose to sign in or to register.";
    }
    // An unknown action lands here too, having set no subject. The form comes back with the name
    // filled in, but not the password.
    if (!outcome.subject) {
        return OAuthAnswer::Html(400, SignInForm::Page(provider, app, name, outcome.problem));
    }
    const std::string code = codes.Issue(provider.Kind(), app, *outcome.subject, at);
    return Redirect(app, {{"code", code}});
}

SidePage::Answer AuthorizationPage::Redirect(
    const AuthorizationRequest& app,
    std::vector<std::pair<std::string, std::string>> parameters) const {
    // The state goes back with a code and an error alike, so that the app can match the answer to
    // its request.
    if (!app.state.empty()) parameters.emplace_back("state", app.state);
    return OAuthAnswer::Redirect(LoopbackRedirect::With(app.redirectUri, parameters));
}

}  // namespace paigow::cloud
