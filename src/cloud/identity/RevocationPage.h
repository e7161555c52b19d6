#pragma once

#include <string>
#include <vector>

#include "cloud/CloudSettings.h"
#include "cloud/http/SidePage.h"
#include "cloud/identity/IdentityTokenVerifier.h"
#include "cloud/storage/Records.h"
#include "cloud/storage/Storage.h"

namespace paigow::cloud {

// "/auth/revoke", Apple's token revocation as the game calls it (and the
// service's own outbox, for an Apple account deleted): POST, a form with
// client_id, client_secret and token; 200 with an empty body, also for a
// token that is unknown or already revoked, so it may be sent again
// safely; 400 {"error":"invalid_client"} or {"error":"invalid_request"}.
// A revoked token is refused at login and at link until it expires.
class RevocationPage : public SidePage {
public:
    static constexpr std::string_view Path = "/auth/revoke";

    struct Client {
        IdentityKind provider;
        // The provider's audience: our app.
        std::string clientId;
        std::string secret;
        // The service's own check of the provider's tokens.
        const IdentityTokenVerifier& verifier;
    };

    RevocationPage(std::vector<Client> clients, Storage& storage, CloudSettings::Clock clock);

    bool Owns(std::string_view path) const override;
    Answer Handle(const Request& request) override;

private:
    const Client* Authenticated(std::string_view clientId, std::string_view secret) const;

    std::vector<Client> clients;
    Storage& storage;
    CloudSettings::Clock now;
};

}  // namespace paigow::cloud
