#include "cloud/identity/RevocationPage.h"

#include "cloud/crypto/Secrets.h"
#include "cloud/identity/FormFields.h"
#include "cloud/identity/OAuthAnswer.h"
#include "cloud/identity/TokenLedger.h"

namespace paigow::cloud {

RevocationPage::RevocationPage(std::vector<Client> known, Storage& store,
                               CloudSettings::Clock clock)
    : clients(std::move(known)), storage(store), now(std::move(clock)) {}

bool RevocationPage::Owns(std::string_view path) const {
    return path == Path;
}

const RevocationPage::Client* RevocationPage::Authenticated(std::string_view clientId,
                                                            std::string_view secret) const {
    for (const Client& client : clients) {
        // Every known client's secret is compared, in constant time, so the
        // time taken says nothing of which client ids exist.
        if (client.clientId == clientId && Secrets::Equal(client.secret, secret)) return &client;
    }
    return nullptr;
}

SidePage::Answer RevocationPage::Handle(const Request& request) {
    if (request.method != "POST") return OAuthAnswer::OnlyAllows("POST");
    const std::optional<FormFields> form =
        OAuthAnswer::IsForm(request) ? FormFields::Parse(request.body) : std::nullopt;
    if (!form) return OAuthAnswer::Error(400, "invalid_request");
    const std::string clientId = form->Get("client_id");
    const std::string secret = form->Get("client_secret");
    if (clientId.empty() || secret.empty()) return OAuthAnswer::Error(400, "invalid_client");
    const Client* client = Authenticated(clientId, secret);
    if (client == nullptr) return OAuthAnswer::Error(400, "invalid_client");
    const std::string token = form->Get("token");
    if (token.empty()) return OAuthAnswer::Error(400, "invalid_request");

    const Instant at = std::chrono::floor<std::chrono::milliseconds>(now());
    // A token that does not verify (forged, expired, another app's) is
    // refused at login anyway: nothing to remember, and nothing to tell.
    const IdentityTokenVerifier::Verdict verdict = client->verifier.Verify(token, at);
    if (verdict.outcome == IdentityTokenVerifier::Outcome::Valid) {
        storage.Transact([&](StorageTransaction& store) {
            TokenLedger::Revoke(store, client->provider, verdict);
        });
    }
    return OAuthAnswer::Empty();
}

}  // namespace paigow::cloud
