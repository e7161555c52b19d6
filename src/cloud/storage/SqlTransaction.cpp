/*
 * Each operation here turns into one SQL statement, or a short run of them, on the connection the
 * transaction was given. Reads go through Row or Rows with one of the Read functions, which build
 * a record from the columns by position; writes end in Run, whose count of changed rows some
 * methods turn into a yes or no. Nothing here begins, commits or rolls back, so several calls
 * stand or fall together with the surrounding transaction. The one piece of state outside the
 * database is the sweep time, which is shared through an atomic.
 */
#include "cloud/storage/SqlTransaction.h"

#include <stdexcept>

#include "cloud/storage/PostgresConnection.h"
#include "cloud/storage/SqliteConnection.h"

namespace paigow::cloud {

namespace {

// Added to the millisecond count of an Instant: after a sweep at 1,000,000 the next one can run
// from 1,060,000.
constexpr std::int64_t SessionSweepMilliseconds = 60 * 1000;

// The way back from StatusName. Text other than these two reads as Active without an error, so a
// new status has to be added here too, or its accounts would load as active ones.
AccountStatus StatusNamed(const std::string& name) {
    if (name == "deleted") return AccountStatus::Deleted;
    if (name == "deactivated") return AccountStatus::Deactivated;
    return AccountStatus::Active;
}

// Unlike StatusNamed this throws on text it doesn't know: the kind is half of what identifies a
// login, so a default would turn the row into a different identity. KindNamed compares against the
// names KindName writes, so what was stored reads back.
IdentityKind StoredKind(const std::string& name) {
    const std::optional<IdentityKind> kind = KindNamed(name);
    if (!kind) throw std::runtime_error("database: unknown identity kind");
    return *kind;
}

// ReadUserData compares with the same "operator" text, so the two have to change together.
std::string_view OwnerName(DataOwner owner) {
    return owner == DataOwner::Operator ? "operator" : "client";
}

// The values fill Account in the order its fields are declared, and the indexes follow the SELECT
// lists of FindAccount and FindAccountsByDisplayName. A new column means changing all of these at
// once; neighbouring text columns swapped by mistake would still compile. The row is generic so
// that either database's statement fits.
constexpr auto ReadAccount = [](const auto& row) -> Account {
    return Account{row.Text(0),
                   row.Text(1),
                   row.Time(2),
                   row.OptionalTime(3),
                   row.Text(4),
                   row.Text(5),
                   StatusNamed(row.Text(6)),
                   row.OptionalTime(7),
                   row.OptionalTime(8)};
};

// A kind that StoredKind doesn't know makes the whole read throw, also when it is one row of a
// list.
constexpr auto ReadIdentity = [](const auto& row) -> Identity {
    return Identity{StoredKind(row.Text(0)), row.Text(1), row.Text(2), row.Text(3), row.Time(4)};
};

// The revoked flag is stored as an integer: 0 is false, and another number counts as revoked.
constexpr auto ReadSession = [](const auto& row) -> Session {
    return Session{row.Text(0), row.Text(1), StoredKind(row.Text(2)), row.Text(3),
                   row.Time(4), row.Time(5), row.Integer(6) != 0};
};

constexpr auto ReadUserData = [](const auto& row) -> UserDataEntry {
    return UserDataEntry{row.Text(0), row.Text(1), row.Text(2),
                         row.Text(3) == "operator" ? DataOwner::Operator : DataOwner::Client,
                         row.Time(4)};
};

constexpr auto ReadTitleData = [](const auto& row) -> TitleDataEntry {
    return TitleDataEntry{row.Text(0), row.Text(1), row.Integer(2) != 0, row.Time(3), row.Text(4)};
};

constexpr auto ReadProduct = [](const auto& row) -> Product {
    return Product{row.Text(0), row.Integer(1), row.Integer(2)};
};

constexpr auto ReadReceipt = [](const auto& row) -> Receipt {
    return Receipt{row.Text(0),    row.Text(1), row.Text(2),    row.Text(3),
                   row.Integer(4), row.Text(5), row.Integer(6), row.Time(7)};
};

constexpr auto ReadLocation = [](const auto& row) -> Location {
    return Location{row.Text(0), row.Time(1), row.Time(2)};
};

constexpr auto ReadEvent = [](const auto& row) -> Event {
    return Event{row.Integer(0), row.Text(1), row.Time(2), row.Text(3),
                 row.Text(4),    row.Text(5), row.Text(6)};
};

// OutboxMessage declares id and attempts after nextAt, so the SELECT names next_at before id to
// match.
constexpr auto ReadOutboxMessage = [](const auto& row) -> OutboxMessage {
    return OutboxMessage{row.Text(0),    row.Text(1),    row.Time(2),
                         row.Integer(3), row.Integer(4), row.Time(5)};
};

constexpr auto ReadProviderAccount = [](const auto& row) -> ProviderAccount {
    return ProviderAccount{StoredKind(row.Text(0)), row.Text(1), row.Text(2), row.Text(3),
                           row.Time(4)};
};

constexpr auto ReadAuthorizationCode = [](const auto& row) -> AuthorizationCode {
    return AuthorizationCode{
        row.Text(0), StoredKind(row.Text(1)), row.Text(2), row.Text(3), row.Text(4), row.Text(5),
        row.Time(6)};
};

// The text FindTokenUse reads back, where anything but "revoked" counts as used.
std::string_view UseName(TokenUse use) {
    return use == TokenUse::Revoked ? "revoked" : "used";
}

}  // namespace

template <class Connection>
SqlTransaction<Connection>::SqlTransaction(Connection& open,
                                           std::atomic<std::int64_t>& nextSessionSweep)
    : connection(open), nextSweep(nextSessionSweep) {}

// The status isn't part of the condition: deleted and deactivated accounts are found as well, and
// the caller has to look at the status itself.
template <class Connection>
std::optional<Account> SqlTransaction<Connection>::FindAccount(std::string_view playerId) {
    return Row(ReadAccount,
               "SELECT player_id, entity_id, created_at, last_login_at, display_name, avatar_url, "
               "status, deleted_at, erase_after FROM accounts WHERE player_id = $1",
               playerId);
}

// Several accounts may share a name, so this gives a list, oldest account first. The test for an
// empty name matters when the argument is empty: without it, such a search would return every
// account that has no name yet or has had it erased.
template <class Connection>
std::vector<Account> SqlTransaction<Connection>::FindAccountsByDisplayName(
    std::string_view displayName) {
    return Rows(ReadAccount,
                "SELECT player_id, entity_id, created_at, last_login_at, display_name, "
                "avatar_url, status, deleted_at, erase_after FROM accounts "
                "WHERE display_name = $1 AND display_name <> '' ORDER BY created_at",
                displayName);
}

// Writes two rows, the account and its pair of counters, and needs both in the same transaction.
template <class Connection>
void SqlTransaction<Connection>::InsertAccount(const Account& account) {
    Query(
        "INSERT INTO accounts (player_id, entity_id, created_at, last_login_at, display_name, "
        "avatar_url, status, deleted_at, erase_after) "
        "VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9)",
        account.playerId, account.entityId, account.createdAt, account.lastLoginAt,
        account.displayName, account.avatarUrl, StatusName(account.status), account.deletedAt,
        account.eraseAfter)
        .Run();
    // SetVersions only updates, so without this row an account's counters would never be stored
    // and Versions would go on answering zero.
    Query(
        "INSERT INTO data_versions (player_id, save_version, operator_version) "
        "VALUES ($1, 0, 0)",
        account.playerId)
        .Run();
}

// An id without an account changes no row and raises no error; the same holds for the other
// updates by player id below.
template <class Connection>
void SqlTransaction<Connection>::RecordLogin(std::string_view playerId, Instant at) {
    Query("UPDATE accounts SET last_login_at = $2 WHERE player_id = $1", playerId, at).Run();
}

template <class Connection>
void SqlTransaction<Connection>::SetDisplayName(std::string_view playerId,
                                                std::string_view displayName) {
    Query("UPDATE accounts SET display_name = $2 WHERE player_id = $1", playerId, displayName)
        .Run();
}

// Only sets the marks. The personal data stays until EraseDeletedAccountsDue runs at or after
// eraseAfter, and sessions and identities are left to RevokeSessionsOf and DeleteIdentitiesOf.
template <class Connection>
void SqlTransaction<Connection>::MarkDeleted(std::string_view playerId, Instant at,
                                             Instant eraseAfter) {
    Query(
        "UPDATE accounts SET status = 'deleted', deleted_at = $2, erase_after = $3 "
        "WHERE player_id = $1",
        playerId, at, eraseAfter)
        .Run();
}

// The time goes into deleted_at, as for a deletion, but erase_after isn't touched: an account that
// had none is never picked up for erasure.
template <class Connection>
void SqlTransaction<Connection>::MarkDeactivated(std::string_view playerId, Instant at) {
    Query("UPDATE accounts SET status = 'deactivated', deleted_at = $2 WHERE player_id = $1",
          playerId, at)
        .Run();
}

// Finds the accounts whose time has come, an eraseAfter equal to now included, empties each one
// and returns how many there were. The account row itself stays with its id and status, so
// receipts and events still have an account to point to.
template <class Connection>
int SqlTransaction<Connection>::EraseDeletedAccountsDue(Instant now) {
    // The ids are gathered first, in a scope of their own, so that the reading statement is gone
    // before the connection runs the deletes, and the updates below don't alter a set that is
    // still being read.
    std::vector<std::string> due;
    {
        Statement statement = Query(
            "SELECT player_id FROM accounts WHERE erase_after IS NOT NULL AND erase_after <= $1",
            now);
        while (statement.Step()) due.push_back(statement.Text(0));
    }
    for (const std::string& playerId : due) {
        Query("DELETE FROM user_data WHERE player_id = $1", playerId).Run();
        Query("DELETE FROM locations WHERE player_id = $1", playerId).Run();
        // Clearing erase_after is what takes the account off the list: left in place, it would be
        // found and counted again on each run.
        Query(
            "UPDATE accounts SET display_name = '', avatar_url = '', erase_after = NULL "
            "WHERE player_id = $1",
            playerId)
            .Run();
    }
    return static_cast<int>(due.size());
}

// The kind and the digest identify a row together; the same digest under another kind is a
// different identity.
template <class Connection>
std::optional<Identity> SqlTransaction<Connection>::FindIdentity(IdentityKind kind,
                                                                 std::string_view subjectHash) {
    return Row(ReadIdentity,
               "SELECT kind, subject_hash, public_id, player_id, linked_at FROM identities "
               "WHERE kind = $1 AND subject_hash = $2",
               KindName(kind), subjectHash);
}

// The kind settles the order of identities linked at the same instant, so the list doesn't vary
// between calls.
template <class Connection>
std::vector<Identity> SqlTransaction<Connection>::IdentitiesOf(std::string_view playerId) {
    return Rows(ReadIdentity,
                "SELECT kind, subject_hash, public_id, player_id, linked_at FROM identities "
                "WHERE player_id = $1 ORDER BY linked_at, kind",
                playerId);
}

template <class Connection>
void SqlTransaction<Connection>::InsertIdentity(const Identity& identity) {
    Query(
        "INSERT INTO identities (kind, subject_hash, public_id, player_id, linked_at) "
        "VALUES ($1, $2, $3, $4, $5)",
        KindName(identity.kind), identity.subjectHash, identity.publicId, identity.playerId,
        identity.linkedAt)
        .Run();
}

template <class Connection>
void SqlTransaction<Connection>::DeleteIdentity(IdentityKind kind, std::string_view subjectHash) {
    Query("DELETE FROM identities WHERE kind = $1 AND subject_hash = $2", KindName(kind),
          subjectHash)
        .Run();
}

template <class Connection>
void SqlTransaction<Connection>::DeleteIdentitiesOf(std::string_view playerId) {
    Query("DELETE FROM identities WHERE player_id = $1", playerId).Run();
}

// The flag is bound as a 64-bit 0 or 1, since ReadSession reads that column as an integer.
template <class Connection>
void SqlTransaction<Connection>::InsertSession(const Session& session) {
    Query(
        "INSERT INTO sessions (ticket_hash, player_id, login_kind, login_subject_hash, "
        "created_at, expires_at, revoked) VALUES ($1, $2, $3, $4, $5, $6, $7)",
        session.ticketHash, session.playerId, KindName(session.loginKind), session.loginSubjectHash,
        session.createdAt, session.expiresAt, std::int64_t{session.revoked ? 1 : 0})
        .Run();
}

// A revoked or expired session is returned like any other, so the caller must check both revoked
// and expiresAt. Expired rows can well be there, because the sweep runs at most once a minute in a
// process.
template <class Connection>
std::optional<Session> SqlTransaction<Connection>::FindSession(std::string_view ticketHash) {
    return Row(ReadSession,
               "SELECT ticket_hash, player_id, login_kind, login_subject_hash, created_at, "
               "expires_at, revoked FROM sessions WHERE ticket_hash = $1",
               ticketHash);
}

// Moves the expiry only: a revoked session stays revoked, however late it now expires.
template <class Connection>
void SqlTransaction<Connection>::ExtendSession(std::string_view ticketHash, Instant expiresAt) {
    Query("UPDATE sessions SET expires_at = $2 WHERE ticket_hash = $1", ticketHash, expiresAt)
        .Run();
}

// The rows are kept and found as revoked until they expire and a sweep removes them.
template <class Connection>
void SqlTransaction<Connection>::RevokeSessionsOf(std::string_view playerId) {
    Query("UPDATE sessions SET revoked = 1 WHERE player_id = $1", playerId).Run();
}

template <class Connection>
void SqlTransaction<Connection>::DeleteSessionsExpiredBefore(Instant now) {
    // Every login asks for this sweep. Under SERIALIZABLE the sweep reads the
    // very index page each new session is written to, so concurrent logins
    // would all conflict with one another; an expired session is refused
    // wherever it is found, so one sweep a minute per process is as good.
    const std::int64_t at = now.time_since_epoch().count();
    // Of several threads that read the same due time, one wins the exchange and sweeps. With due
    // at 0 and at = 1,000,000 the winner stores 1,060,000; another thread still holding 0 no
    // longer matches and returns. The strong form is used because a spurious failure would skip a
    // sweep. The new time is set before the DELETE and isn't undone by a rollback, so a sweep that
    // fails is tried again only after the minute has passed.
    std::int64_t due = nextSweep.load();
    if (at < due || !nextSweep.compare_exchange_strong(due, at + SessionSweepMilliseconds)) return;
    // A session that expires exactly at now is kept until a later sweep.
    Query("DELETE FROM sessions WHERE expires_at < $1", now).Run();
}

// Returns the client's and the operator's entries alike; the owner field tells them apart.
template <class Connection>
std::vector<UserDataEntry> SqlTransaction<Connection>::UserData(std::string_view playerId) {
    return Rows(ReadUserData,
                "SELECT player_id, key, value, owner, updated_at FROM user_data "
                "WHERE player_id = $1 ORDER BY key",
                playerId);
}

// A key that exists is overwritten, its owner included, so an entry can pass from the client to
// the operator or back. The counters don't move by themselves: the caller raises the right one
// through SetVersions.
template <class Connection>
void SqlTransaction<Connection>::PutUserData(const UserDataEntry& entry) {
    Query(
        "INSERT INTO user_data (player_id, key, value, owner, updated_at) "
        "VALUES ($1, $2, $3, $4, $5) ON CONFLICT (player_id, key) DO UPDATE SET "
        "value = excluded.value, owner = excluded.owner, updated_at = excluded.updated_at",
        entry.playerId, entry.key, entry.value, OwnerName(entry.owner), entry.updatedAt)
        .Run();
}

template <class Connection>
void SqlTransaction<Connection>::DeleteUserData(std::string_view playerId, std::string_view key) {
    Query("DELETE FROM user_data WHERE player_id = $1 AND key = $2", playerId, key).Run();
}

// A player without a row gets zeros, the same answer as for a new account.
template <class Connection>
DataVersions SqlTransaction<Connection>::Versions(std::string_view playerId) {
    Statement statement = Query(
        "SELECT save_version, operator_version FROM data_versions WHERE player_id = $1", playerId);
    if (!statement.Step()) return {};
    return DataVersions{statement.Integer(0), statement.Integer(1)};
}

// Writes both counters as absolute values, so the caller reads them with Versions first, in the
// same transaction, and passes on the one it doesn't change. A save on top of {4, 2} is written as
// {5, 2}.
template <class Connection>
void SqlTransaction<Connection>::SetVersions(std::string_view playerId,
                                             const DataVersions& versions) {
    Query(
        "UPDATE data_versions SET save_version = $2, operator_version = $3 "
        "WHERE player_id = $1",
        playerId, versions.save, versions.operatorData)
        .Run();
}

// Entries hidden from clients are in the list too; FindTitleData doesn't filter them either, so
// whoever answers a client has to test clientVisible.
template <class Connection>
std::vector<TitleDataEntry> SqlTransaction<Connection>::TitleData() {
    return Rows(ReadTitleData,
                "SELECT key, value, client_visible, updated_at, updated_by FROM title_data "
                "ORDER BY key");
}

template <class Connection>
std::optional<TitleDataEntry> SqlTransaction<Connection>::FindTitleData(std::string_view key) {
    return Row(ReadTitleData,
               "SELECT key, value, client_visible, updated_at, updated_by FROM title_data "
               "WHERE key = $1",
               key);
}

template <class Connection>
void SqlTransaction<Connection>::PutTitleData(const TitleDataEntry& entry) {
    Query(
        "INSERT INTO title_data (key, value, client_visible, updated_at, updated_by) "
        "VALUES ($1, $2, $3, $4, $5) ON CONFLICT (key) DO UPDATE SET value = excluded.value, "
        "client_visible = excluded.client_visible, updated_at = excluded.updated_at, "
        "updated_by = excluded.updated_by",
        entry.key, entry.value, std::int64_t{entry.clientVisible ? 1 : 0}, entry.updatedAt,
        entry.updatedBy)
        .Run();
}

// A new price affects later purchases only, since each receipt row carries its own usd_cents.
template <class Connection>
void SqlTransaction<Connection>::PutProduct(const Product& product) {
    Query(
        "INSERT INTO catalogue (product_id, usd_cents, chips) VALUES ($1, $2, $3) "
        "ON CONFLICT (product_id) DO UPDATE SET usd_cents = excluded.usd_cents, "
        "chips = excluded.chips",
        product.productId, product.usdCents, product.chips)
        .Run();
}

template <class Connection>
std::optional<Product> SqlTransaction<Connection>::FindProduct(std::string_view productId) {
    return Row(ReadProduct,
               "SELECT product_id, usd_cents, chips FROM catalogue WHERE product_id = $1",
               productId);
}

// True when the receipt is new. If the store already has that transaction key, for this player or
// another, no row is written, Run gives 0 and the answer is false, with the first receipt left as
// it was. A purchase sent twice therefore counts once in RevenueCentsOf.
template <class Connection>
bool SqlTransaction<Connection>::InsertReceipt(const Receipt& receipt) {
    return Query(
               "INSERT INTO receipts (store, transaction_key, player_id, product_id, usd_cents, "
               "reported_currency, reported_price, validated_at) "
               "VALUES ($1, $2, $3, $4, $5, $6, $7, $8) ON CONFLICT (store, transaction_key) DO "
               "NOTHING",
               receipt.store, receipt.transactionKey, receipt.playerId, receipt.productId,
               receipt.usdCents, receipt.reportedCurrency, receipt.reportedPrice,
               receipt.validatedAt)
               .Run() == 1;
}

template <class Connection>
std::vector<Receipt> SqlTransaction<Connection>::ReceiptsOf(std::string_view playerId) {
    return Rows(ReadReceipt,
                "SELECT store, transaction_key, player_id, product_id, usd_cents, "
                "reported_currency, reported_price, validated_at FROM receipts "
                "WHERE player_id = $1 ORDER BY validated_at",
                playerId);
}

// SUM over no rows is NULL, which COALESCE turns into 0. The cast is there because PostgreSQL
// widens a sum of BIGINT values to NUMERIC, while Integer reads a plain integer. Receipts of 499
// and 999 cents give 1498.
template <class Connection>
std::int64_t SqlTransaction<Connection>::RevenueCentsOf(std::string_view playerId) {
    Statement statement = Query(
        "SELECT CAST(COALESCE(SUM(usd_cents), 0) AS BIGINT)FROM receipts WHERE player_id = $1",
        playerId);
    return statement.Step() ? statement.Integer(0) : 0;
}

// The first login from a country sets both times to the same instant; later ones move
// last_login_at alone, so first_at keeps the day the country was first seen. Logins at 100 and 250
// leave 100 and 250.
template <class Connection>
void SqlTransaction<Connection>::RecordLocation(std::string_view playerId,
                                                std::string_view countryCode, Instant at) {
    Query(
        "INSERT INTO locations (player_id, country_code, first_at, last_login_at) "
        "VALUES ($1, $2, $3, $3) ON CONFLICT (player_id, country_code) DO UPDATE SET "
        "last_login_at = excluded.last_login_at",
        playerId, countryCode, at)
        .Run();
}

template <class Connection>
std::vector<Location> SqlTransaction<Connection>::LocationsOf(std::string_view playerId) {
    return Rows(ReadLocation,
                "SELECT country_code, first_at, last_login_at FROM locations "
                "WHERE player_id = $1 ORDER BY first_at, country_code",
                playerId);
}

// The event's own id is ignored: the database numbers the row, and the queries below sort by that
// number.
template <class Connection>
void SqlTransaction<Connection>::AppendEvent(const Event& event) {
    Query(
        "INSERT INTO events (player_id, at, kind, subject, counterpart, detail) "
        "VALUES ($1, $2, $3, $4, $5, $6)",
        event.playerId, event.at, event.kind, event.subject, event.counterpart, event.detail)
        .Run();
}

template <class Connection>
std::vector<Event> SqlTransaction<Connection>::EventsOf(std::string_view playerId) {
    return Rows(ReadEvent,
                "SELECT id, player_id, at, kind, subject, counterpart, detail FROM events "
                "WHERE player_id = $1 ORDER BY id",
                playerId);
}

// The latest is the one with the highest id, whatever its time says. Events about no identity
// store an empty subject, and the last condition keeps an empty argument from matching them.
template <class Connection>
std::optional<Event> SqlTransaction<Connection>::LatestEventAbout(std::string_view subject,
                                                                  std::string_view kind) {
    return Row(ReadEvent,
               "SELECT id, player_id, at, kind, subject, counterpart, detail FROM events "
               "WHERE subject = $1 AND kind = $2 AND subject <> '' ORDER BY id DESC LIMIT 1",
               subject, kind);
}

// Step already tells whether a row exists, so no column is read. An empty counterpart is a value
// like any other here and matches events that were stored without one.
template <class Connection>
bool SqlTransaction<Connection>::HasEvent(std::string_view playerId, std::string_view kind,
                                          std::string_view counterpart) {
    return Query(
               "SELECT 1 FROM events WHERE player_id = $1 AND kind = $2 AND counterpart = $3 "
               "LIMIT 1",
               playerId, kind, counterpart)
        .Step();
}

// The message's id and attempts aren't read: the database gives the number and the count starts at
// 0. Only rows in the 'pending' state are sent, claimed or changed later.
template <class Connection>
void SqlTransaction<Connection>::Enqueue(const OutboxMessage& message) {
    Query(
        "INSERT INTO outbox (kind, payload, attempts, next_at, created_at, state) "
        "VALUES ($1, $2, 0, $3, $3, 'pending')",
        message.kind, message.payload, message.nextAt)
        .Run();
}

// Reads without reserving anything, so two senders can get the same message; each has to win
// ClaimOutboxMessage before it sends. The longest overdue come first, and limit caps how many are
// taken in one round.
template <class Connection>
std::vector<OutboxMessage> SqlTransaction<Connection>::DueOutboxMessages(Instant now,
                                                                         std::int64_t limit) {
    return Rows(ReadOutboxMessage,
                "SELECT kind, payload, next_at, id, attempts, created_at FROM outbox "
                "WHERE state = 'pending' AND next_at <= $1 ORDER BY next_at, id LIMIT $2",
                now, limit);
}

// The test and the new due time are one statement, so one sender wins. With next_at 100, now 120
// and retryAt 180, the first claim moves next_at to 180, counts an attempt and returns true; a
// second one at 120 finds the message not due and returns false. This needs retryAt later than
// now. If the sender stops before reporting back, the message simply falls due again at retryAt.
template <class Connection>
bool SqlTransaction<Connection>::ClaimOutboxMessage(std::int64_t id, Instant now, Instant retryAt) {
    return Query(
               "UPDATE outbox SET attempts = attempts + 1, next_at = $3 "
               "WHERE id = $1 AND state = 'pending' AND next_at <= $2",
               id, now, retryAt)
               .Run() == 1;
}

// The state condition makes the first ending final: a message already done or given up isn't
// changed by a late report.
template <class Connection>
void SqlTransaction<Connection>::CompleteOutboxMessage(std::int64_t id, Instant at) {
    Query("UPDATE outbox SET state = 'done', done_at = $2 WHERE id = $1 AND state = 'pending'", id,
          at)
        .Run();
}

// Replaces the retry time the claim had set. The attempts aren't raised here, because the claim
// has counted this one.
template <class Connection>
void SqlTransaction<Connection>::RescheduleOutboxMessage(std::int64_t id, Instant nextAt) {
    Query("UPDATE outbox SET next_at = $2 WHERE id = $1 AND state = 'pending'", id, nextAt).Run();
}

// The row stays, with the time of giving up in done_at, and no longer shows up as due.
template <class Connection>
void SqlTransaction<Connection>::GiveUpOutboxMessage(std::int64_t id, Instant at) {
    Query("UPDATE outbox SET state = 'given_up', done_at = $2 WHERE id = $1 AND state = 'pending'",
          id, at)
        .Run();
}

// Keeps the latest revocation even if reports arrive out of order: with 200 stored, a report of
// 150 changes nothing and one of 250 replaces it.
template <class Connection>
void SqlTransaction<Connection>::PutRevokedGrant(IdentityKind provider, std::string_view subject,
                                                 Instant at) {
    Query(
        "INSERT INTO revoked_grants (provider, subject, revoked_at) VALUES ($1, $2, $3) "
        "ON CONFLICT (provider, subject) DO UPDATE SET revoked_at = excluded.revoked_at "
        "WHERE excluded.revoked_at > revoked_grants.revoked_at",
        KindName(provider), subject, at)
        .Run();
}

template <class Connection>
std::optional<Instant> SqlTransaction<Connection>::GrantRevokedAt(IdentityKind provider,
                                                                  std::string_view subject) {
    Statement statement =
        Query("SELECT revoked_at FROM revoked_grants WHERE provider = $1 AND subject = $2",
              KindName(provider), subject);
    if (!statement.Step()) return std::nullopt;
    return statement.Time(0);
}

// False when the provider already has that name; the existing account and its password hash stay
// as they are. The unique key decides, so two sign-ups for one name can't both succeed.
template <class Connection>
bool SqlTransaction<Connection>::InsertProviderAccount(const ProviderAccount& account) {
    return Query(
               "INSERT INTO provider_accounts (provider, name, password_hash, subject, created_at) "
               "VALUES ($1, $2, $3, $4, $5) ON CONFLICT (provider, name) DO NOTHING",
               KindName(account.provider), account.name, account.passwordHash, account.subject,
               account.createdAt)
               .Run() == 1;
}

// The name is compared exactly as passed, so the caller has to put it in lower case first, as it
// was stored.
template <class Connection>
std::optional<ProviderAccount> SqlTransaction<Connection>::FindProviderAccount(
    IdentityKind provider, std::string_view name) {
    return Row(ReadProviderAccount,
               "SELECT provider, name, password_hash, subject, created_at FROM provider_accounts "
               "WHERE provider = $1 AND name = $2",
               KindName(provider), name);
}

template <class Connection>
void SqlTransaction<Connection>::InsertAuthorizationCode(const AuthorizationCode& code) {
    Query(
        "INSERT INTO authorization_codes (code_hash, provider, client_id, redirect_uri, "
        "code_challenge, subject, expires_at) VALUES ($1, $2, $3, $4, $5, $6, $7)",
        code.codeHash, KindName(code.provider), code.clientId, code.redirectUri, code.codeChallenge,
        code.subject, code.expiresAt)
        .Run();
}

// Reads the code and deletes it in the same transaction, so a code can be exchanged once; a
// rollback brings it back. An expired code is still returned, and the caller must check expiresAt.
template <class Connection>
std::optional<AuthorizationCode> SqlTransaction<Connection>::TakeAuthorizationCode(
    std::string_view codeHash) {
    std::optional<AuthorizationCode> code =
        Row(ReadAuthorizationCode,
            "SELECT code_hash, provider, client_id, redirect_uri, code_challenge, subject, "
            "expires_at FROM authorization_codes WHERE code_hash = $1",
            codeHash);
    if (code) Query("DELETE FROM authorization_codes WHERE code_hash = $1", codeHash).Run();
    return code;
}

template <class Connection>
void SqlTransaction<Connection>::DeleteAuthorizationCodesExpiredBefore(Instant now) {
    Query("DELETE FROM authorization_codes WHERE expires_at < $1", now).Run();
}

// Nothing is returned for a token not seen before, and also for one whose record was swept after
// it expired.
template <class Connection>
std::optional<TokenUse> SqlTransaction<Connection>::FindTokenUse(IdentityKind provider,
                                                                 std::string_view tokenId) {
    Statement statement =
        Query("SELECT state FROM identity_tokens WHERE provider = $1 AND token_id = $2",
              KindName(provider), tokenId);
    if (!statement.Step()) return std::nullopt;
    return statement.Text(0) == "revoked" ? TokenUse::Revoked : TokenUse::Used;
}

// The first record wins: true means this call wrote it, false that the token had already been used
// or revoked, and that entry stays unchanged. Of two logins with one token only one gets true.
template <class Connection>
bool SqlTransaction<Connection>::InsertTokenUse(IdentityKind provider, std::string_view tokenId,
                                                TokenUse use, Instant expiresAt) {
    return Query(
               "INSERT INTO identity_tokens (provider, token_id, state, expires_at) "
               "VALUES ($1, $2, $3, $4) ON CONFLICT (provider, token_id) DO NOTHING",
               KindName(provider), tokenId, UseName(use), expiresAt)
               .Run() == 1;
}

// Overwrites what is there, unlike InsertTokenUse, so a token already used can become revoked. It
// would just as well turn a revoked one back into used, so the caller has to mind which use it
// passes.
template <class Connection>
void SqlTransaction<Connection>::PutTokenUse(IdentityKind provider, std::string_view tokenId,
                                             TokenUse use, Instant expiresAt) {
    Query(
        "INSERT INTO identity_tokens (provider, token_id, state, expires_at) "
        "VALUES ($1, $2, $3, $4) ON CONFLICT (provider, token_id) DO UPDATE SET "
        "state = excluded.state, expires_at = excluded.expires_at",
        KindName(provider), tokenId, UseName(use), expiresAt)
        .Run();
}

// Once its record is gone a token looks unseen to FindTokenUse, so expired tokens have to be
// refused by their own expiry before this table is asked.
template <class Connection>
void SqlTransaction<Connection>::DeleteTokenUsesExpiredBefore(Instant now) {
    Query("DELETE FROM identity_tokens WHERE expires_at < $1", now).Run();
}

// The method bodies are in this file only, so both versions have to be generated here; without
// these lines the storages would fail to link. A third connection type needs its own.
template class SqlTransaction<SqliteConnection>;
template class SqlTransaction<PostgresConnection>;

}  // namespace paigow::cloud
