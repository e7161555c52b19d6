/*
 * Withdraws a grant by handing the stored client id and secret to WithdrawGrant inside a storage
 * transaction, so the service passes the same check as other callers of it. The providers and
 * storage are held by reference and must outlive this object.
 */
#include "cloud/identity/HostedGrantRevoker.h"

namespace paigow::cloud {

HostedGrantRevoker::HostedGrantRevoker(const IdentityProviders& hosted, IdentityKind kind,
                                       std::string client, std::string clientSecret, Storage& store)
    : providers(hosted),
      provider(kind),
      clientId(std::move(client)),
      secret(std::move(clientSecret)),
      storage(store) {}

bool HostedGrantRevoker::Revoke(std::string_view subject, Instant now, std::string& failure) {
    bool revoked = false;
    storage.Transact([&](StorageTransaction& store) {
        revoked = providers.WithdrawGrant(provider, clientId, secret, subject, store, now, failure);
    });
    return revoked;
}

}  // namespace paigow::cloud
