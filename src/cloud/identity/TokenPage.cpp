/*
 * Exchanges an authorization code for an identity token over HTTP. Handle checks the method, the
 * form, the grant type and the client in turn, then redeems the code and has the provider issue a
 * token for the subject it yields. The order matters, since redeeming uses the code up.
 */
#include "cloud/identity/TokenPage.h"

#include <nlohmann/json.hpp>

#include "cloud/identity/OAuthAnswer.h"

namespace paigow::cloud {

TokenPage::TokenPage(const IdentityProvider& hosted, Storage& storage, CloudSettings::Clock clock)
    : provider(hosted), codes(storage), now(std::move(clock)) {}

bool TokenPage::Owns(std::string_view path) const {
    return path == provider.TokenPath();
}

SidePage::Answer TokenPage::Handle(const Request& request) {
    if (request.method != "POST") return OAuthAnswer::OnlyAllows("POST");
    const std::optional<FormFields> form =
        OAuthAnswer::IsForm(request) ? FormFields::Parse(request.body) : std::nullopt;
    if (!form) return OAuthAnswer::Error(400, "invalid_request");
    // Checked ahead of Redeem, so an incomplete form is refused without costing the app its code.
    for (const char* field : {"grant_type", "code", "code_verifier", "redirect_uri", "client_id"}) {
        if (form->Get(field).empty()) return OAuthAnswer::Error(400, "invalid_request");
    }
    if (form->Get("grant_type") != "authorization_code") {
        return OAuthAnswer::Error(400, "unsupported_grant_type");
    }
    if (form->Get("client_id") != provider.ClientId()) {
        return OAuthAnswer::Error(400, "invalid_client");
    }
    // One reading of the clock, cut down to whole milliseconds, serves both the code's expiry and
    // the new token.
    const Instant at = std::chrono::floor<std::chrono::milliseconds>(now());
    const std::optional<std::string> subject =
        codes.Redeem(provider.Kind(),
                     {form->Get("code"), form->Get("client_id"), form->Get("redirect_uri"),
                      form->Get("code_verifier")},
                     at);
    // Unknown, expired and mismatched codes all get this one answer, as Redeem does not say which
    // check failed.
    if (!subject) return OAuthAnswer::Error(400, "invalid_grant");
    const std::string token = provider.IssueToken(*subject, at);
    const nlohmann::json answer = {{"id_token", token},
                                   {"access_token", token},
                                   {"token_type", "Bearer"},
                                   {"expires_in", IdentityProvider::TokenLifetime.count()}};
    return OAuthAnswer::Json(200, answer.dump());
}

}  // namespace paigow::cloud
