#include "cloud/core/AccountLifecycle.h"

#include <algorithm>

#include "cloud/core/CallError.h"
#include "cloud/core/Envelope.h"
#include "cloud/core/EventLog.h"
#include "cloud/crypto/Secrets.h"

namespace paigow::cloud {

namespace {

// 8 random bytes: 16 hex characters.
constexpr std::size_t IdBytes = 8;
// The title data key of the client secret the Apple revocation is sent with;
// the message names it rather than copying the secret.
constexpr const char* AppleSecretKey = "AppleJWT";

}  // namespace

AccountLifecycle::AccountLifecycle(std::chrono::hours deletionGracePeriod)
    : gracePeriod(deletionGracePeriod) {}

Account AccountLifecycle::Create(StorageTransaction& store, Instant now) const {
    Account account;
    do {
        account.playerId = Secrets::RandomHex(IdBytes);
    } while (store.FindAccount(account.playerId));
    account.entityId = Secrets::RandomHex(IdBytes);
    account.createdAt = now;
    store.InsertAccount(account);
    return account;
}

Account AccountLifecycle::Require(StorageTransaction& store, std::string_view playerId) {
    std::optional<Account> account = store.FindAccount(playerId);
    if (!account) throw CallError(ErrorCode::AccountNotFound, "no such player");
    if (account->status == AccountStatus::Deleted) {
        throw CallError(ErrorCode::AccountDeleted, "the account has been deleted");
    }
    if (account->status == AccountStatus::Deactivated) {
        throw CallError(ErrorCode::AccountDeleted, "the account has been deactivated");
    }
    return std::move(*account);
}

void AccountLifecycle::Delete(StorageTransaction& store, const Account& account, Instant now,
                              std::string_view by) const {
    const std::vector<Identity> identities = store.IdentitiesOf(account.playerId);
    const auto apple = std::find_if(identities.begin(), identities.end(), [](const Identity& id) {
        return id.kind == IdentityKind::Apple;
    });
    if (apple != identities.end()) {
        const nlohmann::json payload = {{"playerId", account.playerId},
                                        {"appleSubject", apple->publicId},
                                        {"clientSecretTitleKey", AppleSecretKey}};
        store.Enqueue(OutboxMessage{"apple_revoke", Envelope::Text(payload), now});
    }
    store.DeleteIdentitiesOf(account.playerId);
    // The sessions stay, revoked, until they expire, so a device still
    // holding a ticket is told the account is deleted rather than unknown.
    store.RevokeSessionsOf(account.playerId);
    store.MarkDeleted(account.playerId, now, now + gracePeriod);
    EventLog::Record(store, account.playerId, now, "delete_flag",
                     {{"by", by},
                      {"identitiesRemoved", identities.size()},
                      {"appleRevocationQueued", apple != identities.end()}});
}

}  // namespace paigow::cloud
