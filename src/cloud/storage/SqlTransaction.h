/*
 * Implements the storage interface as a template over the database connection, so that one set of
 * SQL serves both databases. The public methods are grouped by table and all rest on three private
 * helpers: Query prepares a statement and binds its values, Row reads at most one record from it
 * and Rows reads them all. The object holds only references, to the open connection and to the
 * sweep time that outlives it, so it is made for one transaction and must not be used after that
 * has ended.
 */
#pragma once

#include <atomic>
#include <utility>
#include <vector>

#include "cloud/storage/StorageTransaction.h"

namespace paigow::cloud {

// The core's queries, written once for both databases: Connection is
// SqliteConnection or PostgresConnection, whose Prepare takes the same SQL
// (placeholders $1, $2, ...), inside the transaction its storage opened.
template <class Connection>
class SqlTransaction : public StorageTransaction {
public:
    // nextSessionSweep: the process's own time (milliseconds since 1970)
    // before which expired sessions are left where they are.
    SqlTransaction(Connection& connection, std::atomic<std::int64_t>& nextSessionSweep);

    std::optional<Account> FindAccount(std::string_view playerId) override;
    std::vector<Account> FindAccountsByDisplayName(std::string_view displayName) override;
    void InsertAccount(const Account& account) override;
    void RecordLogin(std::string_view playerId, Instant at) override;
    void SetDisplayName(std::string_view playerId, std::string_view displayName) override;
    void MarkDeleted(std::string_view playerId, Instant at, Instant eraseAfter) override;
    void MarkDeactivated(std::string_view playerId, Instant at) override;
    int EraseDeletedAccountsDue(Instant now) override;

    std::optional<Identity> FindIdentity(IdentityKind kind, std::string_view subjectHash) override;
    std::vector<Identity> IdentitiesOf(std::string_view playerId) override;
    void InsertIdentity(const Identity& identity) override;
    void DeleteIdentity(IdentityKind kind, std::string_view subjectHash) override;
    void DeleteIdentitiesOf(std::string_view playerId) override;

    void InsertSession(const Session& session) override;
    std::optional<Session> FindSession(std::string_view ticketHash) override;
    void ExtendSession(std::string_view ticketHash, Instant expiresAt) override;
    void RevokeSessionsOf(std::string_view playerId) override;
    void DeleteSessionsExpiredBefore(Instant now) override;

    std::vector<UserDataEntry> UserData(std::string_view playerId) override;
    void PutUserData(const UserDataEntry& entry) override;
    void DeleteUserData(std::string_view playerId, std::string_view key) override;
    DataVersions Versions(std::string_view playerId) override;
    void SetVersions(std::string_view playerId, const DataVersions& versions) override;

    std::vector<TitleDataEntry> TitleData() override;
    std::optional<TitleDataEntry> FindTitleData(std::string_view key) override;
    void PutTitleData(const TitleDataEntry& entry) override;

    void PutProduct(const Product& product) override;
    std::optional<Product> FindProduct(std::string_view productId) override;

    // The methods that insert and return bool report a duplicate as false instead of throwing, so
    // the result must not be ignored.
    bool InsertReceipt(const Receipt& receipt) override;
    std::vector<Receipt> ReceiptsOf(std::string_view playerId) override;
    std::int64_t RevenueCentsOf(std::string_view playerId) override;

    void RecordLocation(std::string_view playerId, std::string_view countryCode,
                        Instant at) override;
    std::vector<Location> LocationsOf(std::string_view playerId) override;

    void AppendEvent(const Event& event) override;
    std::vector<Event> EventsOf(std::string_view playerId) override;
    std::optional<Event> LatestEventAbout(std::string_view subject, std::string_view kind) override;
    bool HasEvent(std::string_view playerId, std::string_view kind,
                  std::string_view counterpart) override;

    void Enqueue(const OutboxMessage& message) override;
    std::vector<OutboxMessage> DueOutboxMessages(Instant now, std::int64_t limit) override;
    // Called between DueOutboxMessages and the sending; afterwards the message is completed,
    // rescheduled or given up.
    bool ClaimOutboxMessage(std::int64_t id, Instant now, Instant retryAt) override;
    void CompleteOutboxMessage(std::int64_t id, Instant at) override;
    void RescheduleOutboxMessage(std::int64_t id, Instant nextAt) override;
    void GiveUpOutboxMessage(std::int64_t id, Instant at) override;

    void PutRevokedGrant(IdentityKind provider, std::string_view subject, Instant at) override;
    std::optional<Instant> GrantRevokedAt(IdentityKind provider, std::string_view subject) override;

    bool InsertProviderAccount(const ProviderAccount& account) override;
    std::optional<ProviderAccount> FindProviderAccount(IdentityKind provider,
                                                       std::string_view name) override;

    void InsertAuthorizationCode(const AuthorizationCode& code) override;
    std::optional<AuthorizationCode> TakeAuthorizationCode(std::string_view codeHash) override;
    void DeleteAuthorizationCodesExpiredBefore(Instant now) override;

    std::optional<TokenUse> FindTokenUse(IdentityKind provider, std::string_view tokenId) override;
    bool InsertTokenUse(IdentityKind provider, std::string_view tokenId, TokenUse use,
                        Instant expiresAt) override;
    void PutTokenUse(IdentityKind provider, std::string_view tokenId, TokenUse use,
                     Instant expiresAt) override;
    void DeleteTokenUsesExpiredBefore(Instant now) override;

private:
    using Statement = decltype(std::declval<Connection&>().Prepare(""));

    // Returns the statement bound but not yet run: nothing happens until the caller uses Step for
    // rows or Run for a change. Values reach the database as bound parameters and never become
    // part of the SQL text.
    template <typename... Values>
    Statement Query(std::string_view sql, const Values&... values) {
        Statement statement = connection.Prepare(sql);
        // Raised before each Bind, so the first value is number 1 and fills $1. The comma fold
        // runs from left to right, which keeps the arguments in the order of the placeholders; a
        // placeholder used twice still takes one argument.
        int index = 0;
        (statement.Bind(++index, values), ...);
        return statement;
    }

    // The element type is whatever read returns, so one helper serves every record. The rows keep
    // the order of the query, and no match gives an empty vector.
    template <typename Read, typename... Values>
    auto Rows(Read read, std::string_view sql, const Values&... values) {
        Statement statement = Query(sql, values...);
        std::vector<decltype(read(statement))> rows;
        while (statement.Step()) rows.push_back(read(statement));
        return rows;
    }

    // Further rows are ignored, so the SQL has to match a single row or choose one itself with
    // ORDER BY and LIMIT. The return type is spelled out because the two returns, nullopt and a
    // record, have different types and couldn't be deduced.
    template <typename Read, typename... Values>
    auto Row(Read read, std::string_view sql, const Values&... values)
        -> std::optional<decltype(read(std::declval<const Statement&>()))> {
        Statement statement = Query(sql, values...);
        if (!statement.Step()) return std::nullopt;
        return read(statement);
    }

    // Not owned: the storage that opened the transaction keeps it alive for longer than this
    // object.
    Connection& connection;
    // Shared by the transactions of the process, which may run on different threads; a copy held
    // here would let each transaction sweep for itself.
    std::atomic<std::int64_t>& nextSweep;
};

}  // namespace paigow::cloud
