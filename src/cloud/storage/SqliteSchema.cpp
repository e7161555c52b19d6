/*
 * Brings a SQLite file's tables up to the current schema in one write transaction, whether the
 * file is new, older or already current. The stored version number serves only to refuse files
 * from a newer service; what has to be added is worked out from the tables themselves. Creation
 * with IF NOT EXISTS comes first, then the columns an old outbox lacks, then the index that needs
 * those columns, and the version number last. A column added later to a table that files already
 * have needs its own ALTER step as the outbox has, because IF NOT EXISTS leaves an existing table
 * as it is.
 */
#include "cloud/storage/SqliteSchema.h"

#include <stdexcept>

namespace paigow::cloud {

namespace {

// 2: the hosted identity providers' players and codes, and the identity
// tokens already used or revoked (an older service would accept them again).
// 3: the outbox's messages are sent, retried and given up (state, created_at,
// done_at), and the grants withdrawn at a hosted provider.
constexpr int SchemaVersion = 3;

// Times are milliseconds since 1970 UTC.
constexpr const char* Tables = R"sql(
CREATE TABLE IF NOT EXISTS accounts (
    player_id     TEXT PRIMARY KEY,
    entity_id     TEXT NOT NULL UNIQUE,
    created_at    INTEGER NOT NULL,
    last_login_at INTEGER,
    display_name  TEXT NOT NULL DEFAULT '',
    avatar_url    TEXT NOT NULL DEFAULT '',
    status        TEXT NOT NULL DEFAULT 'active'
                  CHECK (status IN ('active', 'deleted', 'deactivated')),
    deleted_at    INTEGER,
    erase_after   INTEGER);
CREATE INDEX IF NOT EXISTS accounts_by_display_name ON accounts (display_name);
CREATE INDEX IF NOT EXISTS accounts_to_erase ON accounts (erase_after)
    WHERE erase_after IS NOT NULL;

CREATE TABLE IF NOT EXISTS identities (
    kind         TEXT NOT NULL
                 CHECK (kind IN ('device_android', 'device_ios', 'facebook', 'apple')),
    subject_hash TEXT NOT NULL,
    public_id    TEXT NOT NULL DEFAULT '',
    player_id    TEXT NOT NULL REFERENCES accounts (player_id),
    linked_at    INTEGER NOT NULL,
    PRIMARY KEY (kind, subject_hash));
CREATE INDEX IF NOT EXISTS identities_by_player ON identities (player_id);
CREATE UNIQUE INDEX IF NOT EXISTS identities_one_social_each ON identities (player_id, kind)
    WHERE kind IN ('facebook', 'apple');

CREATE TABLE IF NOT EXISTS sessions (
    ticket_hash        TEXT PRIMARY KEY,
    player_id          TEXT NOT NULL REFERENCES accounts (player_id),
    login_kind         TEXT NOT NULL,
    login_subject_hash TEXT NOT NULL,
    created_at         INTEGER NOT NULL,
    expires_at         INTEGER NOT NULL,
    revoked            INTEGER NOT NULL DEFAULT 0);
CREATE INDEX IF NOT EXISTS sessions_by_player ON sessions (player_id);
CREATE INDEX IF NOT EXISTS sessions_by_expiry ON sessions (expires_at);

CREATE TABLE IF NOT EXISTS user_data (
    player_id  TEXT NOT NULL REFERENCES accounts (player_id),
    key        TEXT NOT NULL,
    value      TEXT NOT NULL,
    owner      TEXT NOT NULL CHECK (owner IN ('client', 'operator')),
    updated_at INTEGER NOT NULL,
    PRIMARY KEY (player_id, key));

CREATE TABLE IF NOT EXISTS data_versions (
    player_id        TEXT PRIMARY KEY REFERENCES accounts (player_id),
    save_version     INTEGER NOT NULL,
    operator_version INTEGER NOT NULL);

CREATE TABLE IF NOT EXISTS title_data (
    key            TEXT PRIMARY KEY,
    value          TEXT NOT NULL,
    client_visible INTEGER NOT NULL,
    updated_at     INTEGER NOT NULL,
    updated_by     TEXT NOT NULL);

CREATE TABLE IF NOT EXISTS catalogue (
    product_id TEXT PRIMARY KEY,
    usd_cents  INTEGER NOT NULL,
    chips      INTEGER NOT NULL);

CREATE TABLE IF NOT EXISTS receipts (
    store             TEXT NOT NULL,
    transaction_key   TEXT NOT NULL,
    player_id         TEXT NOT NULL REFERENCES accounts (player_id),
    product_id        TEXT NOT NULL REFERENCES catalogue (product_id),
    usd_cents         INTEGER NOT NULL,
    reported_currency TEXT NOT NULL,
    reported_price    INTEGER NOT NULL,
    validated_at      INTEGER NOT NULL,
    PRIMARY KEY (store, transaction_key));
CREATE INDEX IF NOT EXISTS receipts_by_player ON receipts (player_id);

CREATE TABLE IF NOT EXISTS locations (
    player_id     TEXT NOT NULL REFERENCES accounts (player_id),
    country_code  TEXT NOT NULL,
    first_at      INTEGER NOT NULL,
    last_login_at INTEGER NOT NULL,
    PRIMARY KEY (player_id, country_code));

CREATE TABLE IF NOT EXISTS events (
    id          INTEGER PRIMARY KEY,
    player_id   TEXT NOT NULL,
    at          INTEGER NOT NULL,
    kind        TEXT NOT NULL,
    subject     TEXT NOT NULL DEFAULT '',
    counterpart TEXT NOT NULL DEFAULT '',
    detail      TEXT NOT NULL);
CREATE INDEX IF NOT EXISTS events_by_player ON events (player_id, id);
CREATE INDEX IF NOT EXISTS events_by_subject ON events (subject, kind, id) WHERE subject <> '';

CREATE TABLE IF NOT EXISTS outbox (
    id         INTEGER PRIMARY KEY,
    kind       TEXT NOT NULL,
    payload    TEXT NOT NULL,
    attempts   INTEGER NOT NULL DEFAULT 0,
    next_at    INTEGER NOT NULL,
    created_at INTEGER NOT NULL DEFAULT 0,
    state      TEXT NOT NULL DEFAULT 'pending' CHECK (state IN ('pending', 'done', 'given_up')),
    done_at    INTEGER);

CREATE TABLE IF NOT EXISTS provider_accounts (
    provider      TEXT NOT NULL CHECK (provider IN ('facebook', 'apple')),
    name          TEXT NOT NULL,
    password_hash TEXT NOT NULL,
    subject       TEXT NOT NULL UNIQUE,
    created_at    INTEGER NOT NULL,
    PRIMARY KEY (provider, name));

CREATE TABLE IF NOT EXISTS authorization_codes (
    code_hash      TEXT PRIMARY KEY,
    provider       TEXT NOT NULL,
    client_id      TEXT NOT NULL,
    redirect_uri   TEXT NOT NULL,
    code_challenge TEXT NOT NULL,
    subject        TEXT NOT NULL,
    expires_at     INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS authorization_codes_by_expiry ON authorization_codes (expires_at);

CREATE TABLE IF NOT EXISTS identity_tokens (
    provider   TEXT NOT NULL,
    token_id   TEXT NOT NULL,
    state      TEXT NOT NULL CHECK (state IN ('used', 'revoked')),
    expires_at INTEGER NOT NULL,
    PRIMARY KEY (provider, token_id));
CREATE INDEX IF NOT EXISTS identity_tokens_by_expiry ON identity_tokens (expires_at);

-- A player's grant to our app withdrawn at a hosted provider: every token
-- the provider issued for that player before then is refused.
CREATE TABLE IF NOT EXISTS revoked_grants (
    provider   TEXT NOT NULL,
    subject    TEXT NOT NULL,
    revoked_at INTEGER NOT NULL,
    PRIMARY KEY (provider, subject));
)sql";

// An outbox made before schema 3 lacks the columns of a message's fate; its
// messages count their age from when they were first due.
constexpr const char* OutboxBeforeThree = R"sql(
ALTER TABLE outbox ADD COLUMN created_at INTEGER NOT NULL DEFAULT 0;
ALTER TABLE outbox ADD COLUMN state TEXT NOT NULL DEFAULT 'pending'
    CHECK (state IN ('pending', 'done', 'given_up'));
ALTER TABLE outbox ADD COLUMN done_at INTEGER;
UPDATE outbox SET created_at = next_at WHERE created_at = 0;
)sql";

// Kept apart from the table script because it names the state column. An outbox from before schema
// 3 gets that column only after the script has run, so creating the index there would fail on such
// a file.
constexpr const char* OutboxIndex =
    "CREATE INDEX IF NOT EXISTS outbox_due ON outbox (state, next_at)";

bool OutboxHasState(SqliteConnection& connection) {
    SqliteStatement column =
        connection.Prepare("SELECT 1 FROM pragma_table_info('outbox') WHERE name = 'state'");
    return column.Step();
}

}  // namespace

// Runs on every open, before the storage is handed out, and changes no table of a file that is
// already current. The connection must not be inside a transaction, as SQLite refuses a nested
// BEGIN.
void SqliteSchema::Apply(SqliteConnection& connection) {
    // Takes the write lock before the version is read, so two processes opening the same file
    // upgrade it in turn and the second finds the finished schema. It stands outside the try
    // because a BEGIN that fails leaves nothing to roll back.
    connection.Execute("BEGIN IMMEDIATE");
    try {
        // Zero is also what SQLite reports for a file whose version was never set, so a new file
        // takes the same path as an old one.
        std::int64_t found = 0;
        {
            // The inner scope resets this cached statement before any table is changed, so no
            // half-read query stays open on the connection.
            SqliteStatement version = connection.Prepare("PRAGMA user_version");
            if (version.Step()) found = version.Integer(0);
        }
        // With SchemaVersion at 3, a file marked 4 is refused before anything is altered, while 0
        // to 3 go on. Raise the constant with each schema change, or older services will not
        // notice that the file has moved on.
        if (found > SchemaVersion) {
            throw std::runtime_error("the database was made by a newer service (schema " +
                                     std::to_string(found) + ")");
        }
        connection.Execute(Tables);
        // The order matters: the script above has made sure that an outbox exists. A fresh one
        // already has state and skips this step; an old one is altered, and a message with next_at
        // 5000 comes out pending, with created_at 5000 and done_at NULL.
        if (!OutboxHasState(connection)) connection.Execute(OutboxBeforeThree);
        connection.Execute(OutboxIndex);
        connection.Execute(("PRAGMA user_version = " + std::to_string(SchemaVersion)).c_str());
        connection.Execute("COMMIT");
    } catch (...) {
        // SQLite rolls back table changes as well as rows, so a failed upgrade leaves the file
        // with its former tables and version.
        connection.Execute("ROLLBACK");
        // Passes the same exception on; SqliteStorage::Open turns it into its error text.
        throw;
    }
}

}  // namespace paigow::cloud
