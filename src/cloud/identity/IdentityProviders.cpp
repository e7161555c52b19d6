/*
 * Sets up the hosted providers and the clients that may revoke, then hands out what works with
 * them. Open calls Add once for each kind, filling the provider slots and the revoker list, which
 * the other methods only read. Pages builds the web pages over both, and ServiceRevoker makes an
 * object whose Revoke comes back to WithdrawGrant. Those pages and revokers refer to this object's
 * providers or to the object itself, so it must outlive them.
 */
#include "cloud/identity/IdentityProviders.h"

#include "cloud/crypto/KeyFile.h"
#include "cloud/crypto/Secrets.h"
#include "cloud/identity/AuthorizationPage.h"
#include "cloud/identity/HostedGrantRevoker.h"
#include "cloud/identity/RevocationPage.h"
#include "cloud/identity/TokenPage.h"

namespace paigow::cloud {

std::unique_ptr<IdentityProviders> IdentityProviders::Open(const CloudSettings& settings,
                                                           const std::filesystem::path& database,
                                                           ServiceLog& log, std::string& error) {
    // Filled in place and returned only when both kinds succeed; on a failure the half-built
    // object is destroyed here and error keeps the reason.
    std::unique_ptr<IdentityProviders> providers(new IdentityProviders());
    if (!providers->Add(IdentityKind::Facebook, settings.facebook, database, log, error) ||
        !providers->Add(IdentityKind::Apple, settings.apple, database, log, error)) {
        return nullptr;
    }
    return providers;
}

bool IdentityProviders::Add(IdentityKind kind, const CloudSettings::IdentityProvider& settings,
                            const std::filesystem::path& database, ServiceLog& log,
                            std::string& error) {
    // Hosting and the client secret are separate settings: a provider that is not hosted here may
    // still have a revoking client, and a hosted one may have none.
    if (settings.hosted) {
        const std::filesystem::path keyFile =
            settings.keyFile.empty() ? std::filesystem::path(database.string() + "." +
                                                             std::string(KindName(kind)) + "-key")
                                     : settings.keyFile;
        // A reference, so the assignment below fills the member that Hosted later reads.
        std::unique_ptr<IdentityProvider>& slot = kind == IdentityKind::Apple ? apple : facebook;
        slot = IdentityProvider::Open(kind, settings, keyFile, log, error);
        if (!slot) return false;
    }
    if (!settings.clientSecretFile.empty()) {
        std::string secret;
        if (!KeyFile::Read(settings.clientSecretFile, secret, error)) return false;
        if (KeyFile::OpenToOthers(settings.clientSecretFile)) {
            log.Warning(settings.clientSecretFile.string() +
                        " may be read by others; it should be mode 0600");
        }
        // The audience serves as the client id, the same value a hosted provider reports from
        // ClientId().
        revokers.push_back(Revoker{kind, settings.audience, std::move(secret)});
    }
    return true;
}

const IdentityProvider* IdentityProviders::Hosted(IdentityKind kind) const {
    return kind == IdentityKind::Apple ? apple.get() : facebook.get();
}

bool IdentityProviders::WithdrawGrant(IdentityKind kind, std::string_view clientId,
                                      std::string_view secret, std::string_view subject,
                                      StorageTransaction& store, Instant now,
                                      std::string& failure) const {
    if (Hosted(kind) == nullptr) {
        failure = std::string(KindName(kind)) + " is not hosted by this service";
        return false;
    }
    bool known = false;
    for (const Revoker& revoker : revokers) {
        // Every client's secret is compared, as the revocation page does.
        if (revoker.provider == kind && revoker.clientId == clientId &&
            Secrets::Equal(revoker.secret, secret)) {
            known = true;
        }
    }
    // An empty secret is refused even when it equals a stored one, so an empty secret file never
    // lets a client in.
    if (!known || secret.empty()) {
        failure = "the provider refused the client (invalid_client)";
        return false;
    }
    // Stores the time of withdrawal and leaves the tokens themselves alone; a token is judged
    // against it by its issue time. The write belongs to the caller's transaction.
    store.PutRevokedGrant(kind, subject, now);
    return true;
}

std::unique_ptr<GrantRevoker> IdentityProviders::ServiceRevoker(IdentityKind kind,
                                                                Storage& storage) const {
    // Add puts in at most one entry per kind, so the first match is the only one. Hosting is not
    // asked about here: WithdrawGrant answers that at each Revoke, through its failure text.
    for (const Revoker& revoker : revokers) {
        if (revoker.provider == kind) {
            return std::make_unique<HostedGrantRevoker>(*this, kind, revoker.clientId,
                                                        revoker.secret, storage);
        }
    }
    return nullptr;
}

std::vector<std::unique_ptr<SidePage>> IdentityProviders::Pages(
    Storage& storage, const IdentityTokenVerifier& facebookTokens,
    const IdentityTokenVerifier& appleTokens, const CloudSettings::Clock& clock) const {
    std::vector<std::unique_ptr<SidePage>> pages;
    // A kind that is not hosted has a null slot and gets no sign-in or token page.
    for (const IdentityProvider* provider : {facebook.get(), apple.get()}) {
        if (provider == nullptr) continue;
        pages.push_back(std::make_unique<AuthorizationPage>(*provider, storage, clock));
        pages.push_back(std::make_unique<TokenPage>(*provider, storage, clock));
    }
    std::vector<RevocationPage::Client> clients;
    for (const Revoker& revoker : revokers) {
        clients.push_back({revoker.provider, revoker.clientId, revoker.secret,
                           revoker.provider == IdentityKind::Apple ? appleTokens : facebookTokens});
    }
    // Added even when the client list is empty, so the revocation page exists whatever the
    // settings hold.
    pages.push_back(std::make_unique<RevocationPage>(std::move(clients), storage, clock));
    return pages;
}

}  // namespace paigow::cloud
