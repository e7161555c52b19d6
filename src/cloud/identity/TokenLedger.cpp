#include "cloud/identity/TokenLedger.h"

namespace paigow::cloud {

IdentityTokenVerifier::Outcome TokenLedger::Redeem(StorageTransaction& store, IdentityKind provider,
                                                   const IdentityTokenVerifier::Verdict& verdict,
                                                   Instant now) {
    using Outcome = IdentityTokenVerifier::Outcome;
    if (verdict.outcome != Outcome::Valid) return verdict.outcome;
    // An expired token is refused for its expiry alone, so its mark may go.
    store.DeleteTokenUsesExpiredBefore(now);
    const std::optional<TokenUse> seen = store.FindTokenUse(provider, verdict.tokenId);
    if (seen == TokenUse::Revoked) return Outcome::Revoked;
    // A token that does not say when it was issued may be from before.
    const std::optional<Instant> withdrawn = store.GrantRevokedAt(provider, verdict.subject);
    if (withdrawn && (!verdict.issuedAt || *verdict.issuedAt <= *withdrawn)) {
        return Outcome::Revoked;
    }
    if (seen ||
        !store.InsertTokenUse(provider, verdict.tokenId, TokenUse::Used, verdict.expiresAt)) {
        return Outcome::Invalid;
    }
    return Outcome::Valid;
}

void TokenLedger::Revoke(StorageTransaction& store, IdentityKind provider,
                         const IdentityTokenVerifier::Verdict& verdict) {
    if (verdict.outcome != IdentityTokenVerifier::Outcome::Valid) return;
    store.PutTokenUse(provider, verdict.tokenId, TokenUse::Revoked, verdict.expiresAt);
}

}  // namespace paigow::cloud
