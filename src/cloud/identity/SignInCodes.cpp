/*
 * Issues and redeems the one-time codes that tie a finished sign-in to the app that began it.
 * Issue hands out the plain code and stores only its digest with the request's details; Redeem
 * digests the shown code the same way, takes the record out and checks each detail against the
 * exchange.
 */
#include "cloud/identity/SignInCodes.h"

#include "cloud/crypto/Secrets.h"
#include "cloud/identity/Pkce.h"

namespace paigow::cloud {

namespace {

constexpr std::size_t CodeBytes = 32;
// A code is 43 characters; a longer text is no code of ours.
constexpr std::size_t LongestCode = 128;

}  // namespace

SignInCodes::SignInCodes(Storage& store) : storage(store) {}

std::string SignInCodes::Digest(std::string_view code) {
    return Secrets::Digest("authorization code", code);
}

std::string SignInCodes::Issue(IdentityKind provider, const AuthorizationRequest& request,
                               const std::string& subject, Instant now) {
    const std::string code = Secrets::RandomBase64Url(CodeBytes);
    AuthorizationCode kept;
    kept.codeHash = Digest(code);
    kept.provider = provider;
    kept.clientId = request.clientId;
    kept.redirectUri = request.redirectUri;
    kept.codeChallenge = request.codeChallenge;
    kept.subject = subject;
    kept.expiresAt = now + Lifetime;
    storage.Transact([&](StorageTransaction& store) {
        // Each new code also sweeps out the expired ones, so unredeemed codes do not pile up while
        // sign-ins go on.
        store.DeleteAuthorizationCodesExpiredBefore(now);
        store.InsertAuthorizationCode(kept);
    });
    return code;
}

std::optional<std::string> SignInCodes::Redeem(IdentityKind provider, const Exchange& exchange,
                                               Instant now) {
    if (exchange.code.empty() || exchange.code.size() > LongestCode) return std::nullopt;
    std::optional<AuthorizationCode> kept;
    storage.Transact([&](StorageTransaction& store) {
        // Taken before the checks below: a failed exchange uses up the code, so nobody can try one
        // verifier after another against it.
        kept = store.TakeAuthorizationCode(Digest(exchange.code));
    });
    // The expiry moment itself is already too late: a code issued at 12:00:00 is refused at
    // 12:01:00 exactly.
    if (!kept || kept->provider != provider || kept->expiresAt <= now ||
        kept->clientId != exchange.clientId || kept->redirectUri != exchange.redirectUri ||
        !Pkce::Matches(exchange.codeVerifier, kept->codeChallenge)) {
        return std::nullopt;
    }
    return kept->subject;
}

}  // namespace paigow::cloud
