/*
 * Issues session tickets and turns a presented ticket back into its session. Start stores a digest
 * of the fresh ticket, and Resume digests what the client sends to find that record again, so both
 * must go through TicketDigest. Resume reads the account as well, which lets a change of account
 * status end a session whose own record is still unexpired.
 */
#include "cloud/core/Sessions.h"

#include "cloud/core/CallError.h"
#include "cloud/crypto/Secrets.h"

namespace paigow::cloud {

namespace {

constexpr std::size_t TicketBytes = 32;
// Sliding the expiry at most once a minute spares a write on most calls.
constexpr std::chrono::minutes SlideStep(1);

}  // namespace

Sessions::Sessions(std::chrono::seconds sessionLifetime) : lifetime(sessionLifetime) {}

std::string Sessions::TicketDigest(std::string_view ticket) {
    return Secrets::Digest("session ticket", ticket);
}

std::string Sessions::Start(StorageTransaction& store, const std::string& playerId,
                            IdentityKind kind, const std::string& subjectHash, Instant now) const {
    const std::string ticket = Secrets::RandomBase64Url(TicketBytes);
    store.InsertSession(
        Session{TicketDigest(ticket), playerId, kind, subjectHash, now, now + lifetime, false});
    return ticket;
}

Session Sessions::Resume(StorageTransaction& store, std::string_view ticket, Instant now) const {
    if (ticket.empty()) throw CallError(ErrorCode::NotAuthenticated, "no session ticket");
    std::optional<Session> session;
    // An overlong ticket is neither hashed nor looked up; session stays empty and the caller gets
    // the same answer as for an unknown one.
    if (ticket.size() <= LongestTicket) session = store.FindSession(TicketDigest(ticket));
    if (!session || session->expiresAt <= now) {
        throw CallError(ErrorCode::NotAuthenticated, "the session ticket is unknown or expired");
    }
    const std::optional<Account> account = store.FindAccount(session->playerId);
    // Tested before revoked, so a deleted account is reported as deleted even when its session was
    // revoked too.
    if (account && account->status == AccountStatus::Deleted) {
        throw CallError(ErrorCode::AccountDeleted, "the account has been deleted");
    }
    if (!account || session->revoked || account->status != AccountStatus::Active) {
        throw CallError(ErrorCode::NotAuthenticated, "the session has ended");
    }
    // With a lifetime of 3600 seconds, a session with 3541 left is returned unchanged, and one
    // with 3539 left goes back to 3600.
    if (session->expiresAt - now < lifetime - SlideStep) {
        session->expiresAt = now + lifetime;
        store.ExtendSession(session->ticketHash, session->expiresAt);
    }
    return *session;
}

}  // namespace paigow::cloud
