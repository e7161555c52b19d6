/*
 * Plays an app that signs a player in by authorization code with PKCE, through direct calls to the
 * endpoint's Page. SubmitForm posts what the page's form would send, Receive takes the code out of
 * the redirect, and Exchange trades it for a token answer; SignIn runs the three in that order.
 * The verifier and the state are drawn once per client, so the challenge given to the page and the
 * secret sent with the code belong together. Receive and SignIn return nothing on failure and
 * leave the reason in refusal.
 */
#include "cloud/SignInTestClient.h"

#include <strings.h>

#include <nlohmann/json.hpp>

#include "cloud/crypto/Secrets.h"
#include "cloud/identity/FormFields.h"
#include "cloud/identity/Pkce.h"

namespace paigow::cloud::test {

namespace {

// Each side is encoded on its own before joining, so the "=" between them stays a bare separator.
std::string Field(std::string_view name, std::string_view value) {
    return FormFields::Encode(name) + "=" + FormFields::Encode(value);
}

}  // namespace

// The first match wins when a name is repeated. An empty header and an absent one look the same to
// the caller.
std::string HeaderOf(const SidePage::Answer& answer, std::string_view name) {
    for (const auto& [field, value] : answer.headers) {
        // The sizes must agree first: strncasecmp compares just name.size() characters, so
        // "Location" would otherwise match a longer name that starts with it.
        if (field.size() == name.size() &&
            strncasecmp(field.data(), name.data(), name.size()) == 0) {
            return value;
        }
    }
    return {};
}

// The endpoint is borrowed, so the service must outlive this client or be replaced through MoveTo.
SignInTestClient::SignInTestClient(SignInEndpoint& service, Provider signIn)
    : endpoint(&service),
      provider(std::move(signIn)),
      verifier(Secrets::RandomBase64Url(32)),
      state(Secrets::RandomBase64Url(16)) {}

// The page is given the challenge, never the verifier. Repeated calls build the same address,
// which SubmitForm relies on.
std::string SignInTestClient::AuthorizeTarget() const {
    return provider.authorizePath + "?" + Field("response_type", "code") + "&" +
           Field("client_id", provider.clientId) + "&" + Field("redirect_uri", RedirectUri) + "&" +
           Field("state", state) + "&" + Field("code_challenge", Pkce::ChallengeOf(verifier)) +
           "&" + Field("code_challenge_method", "S256");
}

// Nothing is kept from the answer: SubmitForm builds its fields afresh and does not need this call
// first.
SidePage::Answer SignInTestClient::OpenPage() {
    SidePage::Request request;
    request.method = "GET";
    request.target = AuthorizeTarget();
    return endpoint->Page(request);
}

SidePage::Answer SignInTestClient::SubmitForm(std::string_view action, std::string_view name,
                                              std::string_view password) {
    // The form carries the page's own fields along, as its hidden inputs do.
    const std::string target = AuthorizeTarget();
    // Cuts at the first "?", so authorizePath must not contain one itself.
    const std::string query = target.substr(target.find('?') + 1);
    return PostForm(provider.authorizePath, query + "&" + Field("name", name) + "&" +
                                                Field("password", password) + "&" +
                                                Field("action", action));
}

// A success leaves refusal untouched, so the reason is meaningful only right after a call that
// returned none.
std::optional<std::string> SignInTestClient::Receive(const SidePage::Answer& redirect) {
    const std::string location = HeaderOf(redirect, "Location");
    // With the "?" in the prefix, an address that merely begins alike, such as one ending in
    // "/signed-in-too", is refused, and what follows the prefix is the bare query.
    const std::string prefix = std::string(RedirectUri) + "?";
    if (redirect.status != 303 || !location.starts_with(prefix)) {
        refusal = "not sent to the app's address";
        return std::nullopt;
    }
    const std::optional<FormFields> query = FormFields::Parse(location.substr(prefix.size()));
    if (!query || query->Get("state") != state) {
        // Someone else's sign-in, or a forged one: its code would sign this
        // player in as whoever started it.
        refusal = "the state is not this app's";
        return std::nullopt;
    }
    // Looked at after the state, so an error is reported only when it belongs to this app's own
    // sign-in; an error redirect must therefore carry the state too.
    if (query->Has("error")) {
        refusal = "the sign-in failed: " + query->Get("error");
        return std::nullopt;
    }
    const std::string code = query->Get("code");
    if (code.empty()) refusal = "no code";
    return code.empty() ? std::nullopt : std::optional<std::string>(code);
}

// The answer comes back unjudged, whatever its status, so a test can pass a wrong secret or
// redirect address and look at the refusal itself.
SidePage::Answer SignInTestClient::Exchange(const std::string& code,
                                            std::optional<std::string> secret,
                                            std::string redirectUri) {
    return PostForm(provider.tokenPath, Field("grant_type", "authorization_code") + "&" +
                                            Field("code", code) + "&" +
                                            Field("code_verifier", secret.value_or(verifier)) +
                                            "&" + Field("redirect_uri", redirectUri) + "&" +
                                            Field("client_id", provider.clientId));
}

std::optional<std::string> SignInTestClient::SignIn(std::string_view action, std::string_view name,
                                                    std::string_view password) {
    const std::optional<std::string> code = Receive(SubmitForm(action, name, password));
    if (!code) return std::nullopt;
    const SidePage::Answer answer = Exchange(*code);
    // With exceptions turned off, a body that is not JSON becomes a discarded value. It fails
    // is_object() below and ends as a refusal instead of a throw.
    const nlohmann::json body = nlohmann::json::parse(answer.body, nullptr, false);
    if (answer.status != 200 || !body.is_object() || !body.contains("id_token")) {
        refusal = "the exchange failed: " + answer.body;
        return std::nullopt;
    }
    return body["id_token"].get<std::string>();
}

// Expects a form that is already encoded and joined; it goes into the body as it is.
SidePage::Answer SignInTestClient::PostForm(const std::string& path, const std::string& form) {
    SidePage::Request request;
    request.method = "POST";
    request.target = path;
    request.headers = {{"Content-Type", "application/x-www-form-urlencoded"}};
    request.body = form;
    request.peer = "127.0.0.1";
    return endpoint->Page(request);
}

}  // namespace paigow::cloud::test
