#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cloud/Instant.h"
#include "cloud/storage/Records.h"

namespace paigow::cloud {

// The queries the service core makes, all inside one transaction of a
// Storage. Every database answers them alike from the same tables; a
// failure of the database throws std::runtime_error, which rolls the
// transaction back.
class StorageTransaction {
public:
    virtual ~StorageTransaction() = default;

    // Accounts. Inserting an account also starts its data versions at zero.
    virtual std::optional<Account> FindAccount(std::string_view playerId) = 0;
    virtual std::vector<Account> FindAccountsByDisplayName(std::string_view displayName) = 0;
    virtual void InsertAccount(const Account& account) = 0;
    virtual void RecordLogin(std::string_view playerId, Instant at) = 0;
    virtual void SetDisplayName(std::string_view playerId, std::string_view displayName) = 0;
    virtual void MarkDeleted(std::string_view playerId, Instant at, Instant eraseAfter) = 0;
    virtual void MarkDeactivated(std::string_view playerId, Instant at) = 0;
    // Erases the personal data (user data, locations, names) of deleted
    // accounts whose grace period has ended; answers how many.
    virtual int EraseDeletedAccountsDue(Instant now) = 0;

    // Identities.
    virtual std::optional<Identity> FindIdentity(IdentityKind kind,
                                                 std::string_view subjectHash) = 0;
    virtual std::vector<Identity> IdentitiesOf(std::string_view playerId) = 0;
    virtual void InsertIdentity(const Identity& identity) = 0;
    virtual void DeleteIdentity(IdentityKind kind, std::string_view subjectHash) = 0;
    virtual void DeleteIdentitiesOf(std::string_view playerId) = 0;

    // Sessions, found by the digest of their ticket.
    virtual void InsertSession(const Session& session) = 0;
    virtual std::optional<Session> FindSession(std::string_view ticketHash) = 0;
    virtual void ExtendSession(std::string_view ticketHash, Instant expiresAt) = 0;
    virtual void RevokeSessionsOf(std::string_view playerId) = 0;
    virtual void DeleteSessionsExpiredBefore(Instant now) = 0;

    // User data and its versions.
    virtual std::vector<UserDataEntry> UserData(std::string_view playerId) = 0;
    virtual void PutUserData(const UserDataEntry& entry) = 0;
    virtual void DeleteUserData(std::string_view playerId, std::string_view key) = 0;
    virtual DataVersions Versions(std::string_view playerId) = 0;
    virtual void SetVersions(std::string_view playerId, const DataVersions& versions) = 0;

    // Title data.
    virtual std::vector<TitleDataEntry> TitleData() = 0;
    virtual std::optional<TitleDataEntry> FindTitleData(std::string_view key) = 0;
    virtual void PutTitleData(const TitleDataEntry& entry) = 0;

    // The catalogue.
    virtual void PutProduct(const Product& product) = 0;
    virtual std::optional<Product> FindProduct(std::string_view productId) = 0;

    // Receipts. Inserting answers false, and changes nothing, when the
    // store's transaction was accepted before, for whichever player.
    virtual bool InsertReceipt(const Receipt& receipt) = 0;
    virtual std::vector<Receipt> ReceiptsOf(std::string_view playerId) = 0;
    virtual std::int64_t RevenueCentsOf(std::string_view playerId) = 0;

    // Where a player logs in from, one row per country.
    virtual void RecordLocation(std::string_view playerId, std::string_view countryCode,
                                Instant at) = 0;
    virtual std::vector<Location> LocationsOf(std::string_view playerId) = 0;

    // The event log.
    virtual void AppendEvent(const Event& event) = 0;
    virtual std::vector<Event> EventsOf(std::string_view playerId) = 0;
    // The latest event of this kind about an identity, on any account.
    virtual std::optional<Event> LatestEventAbout(std::string_view subject,
                                                  std::string_view kind) = 0;
    virtual bool HasEvent(std::string_view playerId, std::string_view kind,
                          std::string_view counterpart) = 0;

    // Work for a later sender (an Apple token revocation). A message is
    // pending until it is completed or given up; a sender claims a due one
    // before it sends, which answers false, and changes nothing, when the
    // message is no longer pending and due (another sender has it), and
    // otherwise counts the attempt and makes the message due again only at
    // retryAt, should the sender never come back.
    virtual void Enqueue(const OutboxMessage& message) = 0;
    virtual std::vector<OutboxMessage> DueOutboxMessages(Instant now, std::int64_t limit) = 0;
    virtual bool ClaimOutboxMessage(std::int64_t id, Instant now, Instant retryAt) = 0;
    virtual void CompleteOutboxMessage(std::int64_t id, Instant at) = 0;
    virtual void RescheduleOutboxMessage(std::int64_t id, Instant nextAt) = 0;
    virtual void GiveUpOutboxMessage(std::int64_t id, Instant at) = 0;

    // Grants withdrawn at a hosted provider, by the player's subject there:
    // putting keeps the latest moment.
    virtual void PutRevokedGrant(IdentityKind provider, std::string_view subject, Instant at) = 0;
    virtual std::optional<Instant> GrantRevokedAt(IdentityKind provider,
                                                  std::string_view subject) = 0;

    // The players of the identity providers this service hosts. Inserting
    // answers false, and changes nothing, when the name is taken.
    virtual bool InsertProviderAccount(const ProviderAccount& account) = 0;
    virtual std::optional<ProviderAccount> FindProviderAccount(IdentityKind provider,
                                                               std::string_view name) = 0;

    // Their sign-ins' authorization codes, found by digest. Taking a code
    // removes it, whatever it is then used for.
    virtual void InsertAuthorizationCode(const AuthorizationCode& code) = 0;
    virtual std::optional<AuthorizationCode> TakeAuthorizationCode(std::string_view codeHash) = 0;
    virtual void DeleteAuthorizationCodesExpiredBefore(Instant now) = 0;

    // Identity tokens used or revoked, by the provider and the token's id.
    // Inserting answers false, and changes nothing, when the token is
    // already there; putting replaces what was there.
    virtual std::optional<TokenUse> FindTokenUse(IdentityKind provider,
                                                 std::string_view tokenId) = 0;
    virtual bool InsertTokenUse(IdentityKind provider, std::string_view tokenId, TokenUse use,
                                Instant expiresAt) = 0;
    virtual void PutTokenUse(IdentityKind provider, std::string_view tokenId, TokenUse use,
                             Instant expiresAt) = 0;
    virtual void DeleteTokenUsesExpiredBefore(Instant now) = 0;
};

}  // namespace paigow::cloud
