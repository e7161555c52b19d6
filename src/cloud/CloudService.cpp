/*
 * Builds a running service from a database name and its settings. The checks that need no database
 * come first, then the keys, the storage, the test store and the identity providers are opened
 * into one set of parts, which is handed to the service core at the end. A step that fails puts
 * its reason in the error text and answers null, and the parts opened so far are released on the
 * way out.
 */
#include "cloud/CloudService.h"

#include <sodium.h>

#include "cloud/core/ServiceCore.h"
#include "cloud/crypto/Ed25519.h"
#include "cloud/crypto/Encoding.h"
#include "cloud/crypto/KeyFile.h"
#include "cloud/identity/IdentityProviders.h"
#include "cloud/receipts/Catalogue.h"
#include "cloud/storage/PostgresStorage.h"
#include "cloud/storage/SqliteStorage.h"

namespace paigow::cloud {

namespace {

constexpr std::string_view SqlitePrefix = "sqlite:";
// libpq's own URL forms; whatever follows is libpq's to read.
constexpr std::string_view PostgresPrefixes[] = {"postgresql://", "postgres://"};

bool NamesPostgres(std::string_view database) {
    for (std::string_view prefix : PostgresPrefixes) {
        if (database.starts_with(prefix)) return true;
    }
    return false;
}

bool ProviderKey(const char* provider, const CloudSettings::IdentityProvider& settings,
                 std::vector<std::string>& keys, std::string& error) {
    // No key is a valid setting: nothing is added and the provider is left with whatever its
    // hosted form contributes later.
    if (settings.publicKeyHex.empty()) return true;
    std::optional<std::string> bytes = Encoding::FromHex(settings.publicKeyHex);
    // The length is checked after decoding, so 64 hex digits must give exactly 32 bytes.
    if (!bytes || bytes->size() != Ed25519::PublicKeyBytes) {
        error = std::string(provider) + ".publicKey must be 64 hex digits";
        return false;
    }
    keys.push_back(std::move(*bytes));
    return true;
}

}  // namespace

std::unique_ptr<CloudService> CloudService::Open(std::string_view database, CloudSettings settings,
                                                 std::string& error) {
    // libsodium has to be started before its other functions are used. It answers 1 when it was
    // started already, so opening a second service in one process passes.
    if (sodium_init() < 0) {
        error = "libsodium cannot start";
        return nullptr;
    }
    const bool postgres = NamesPostgres(database);
    // A bare "sqlite:" is refused as well, since it names no path.
    if (!postgres &&
        (!database.starts_with(SqlitePrefix) || database.size() == SqlitePrefix.size())) {
        error = "the database is named sqlite:PATH or postgresql://...";
        return nullptr;
    }
    // Where failures are said to be: never the URL, which may carry a password.
    const std::filesystem::path file(postgres ? std::string_view("postgresql")
                                              : database.substr(SqlitePrefix.size()));
    // Every process serving one PostgreSQL database must sign the test
    // store's receipts with the same key, and there is no file beside a
    // database server to keep it in.
    if (postgres && settings.receiptKeyFile.empty()) {
        error = "receiptKeyFile must be set in the settings for a postgresql database";
        return nullptr;
    }
    // The same holds for a hosted identity provider's signing key.
    for (const auto& [name, provider] :
         {std::pair{"facebook", &settings.facebook}, std::pair{"apple", &settings.apple}}) {
        if (postgres && provider->hosted && provider->keyFile.empty()) {
            error = std::string(name) +
                    ".keyFile must be set in the settings for a postgresql "
                    "database";
            return nullptr;
        }
    }

    ServiceCore::Parts parts;
    parts.log = std::make_unique<ServiceLog>();
    // The first bad key ends the opening, so the error names facebook when both are wrong.
    if (!ProviderKey("facebook", settings.facebook, parts.facebookKeys, error) ||
        !ProviderKey("apple", settings.apple, parts.appleKeys, error)) {
        return nullptr;
    }
    if (!settings.operatorKeyFile.empty()) {
        // A named operator key that cannot be read stops the service, while loose permissions on a
        // readable one just log a warning.
        if (!KeyFile::Read(settings.operatorKeyFile, parts.operatorKey, error)) return nullptr;
        if (KeyFile::OpenToOthers(settings.operatorKeyFile)) {
            parts.log->Warning(settings.operatorKeyFile.string() +
                               " may be read by others; it should be mode 0600");
        }
    }
    // PostgreSQL gets the full name, because libpq reads the URL itself; SQLite gets the path with
    // its prefix cut off.
    if (postgres) {
        parts.storage = PostgresStorage::Open(std::string(database), error);
    } else {
        parts.storage = SqliteStorage::Open(file, error);
    }
    if (!parts.storage) return nullptr;
    // For "sqlite:game.db" the default is "game.db.receipt-key". A PostgreSQL database cannot end
    // up with a default built from its label, as an empty setting was turned away above.
    const std::filesystem::path receiptKeyFile =
        settings.receiptKeyFile.empty() ? std::filesystem::path(file.string() + ".receipt-key")
                                        : settings.receiptKeyFile;
    parts.sandbox = SandboxStore::Open(receiptKeyFile, settings.packageName, *parts.log, error);
    if (!parts.sandbox) return nullptr;
    // A provider hosted here signs with a key the service trusts without
    // the operator copying it into publicKey.
    parts.identity = IdentityProviders::Open(settings, file, *parts.log, error);
    if (!parts.identity) return nullptr;
    // The hosted key is added after a configured one rather than replacing it, so tokens signed
    // with either can be accepted. This has to wait until the providers are open, since their keys
    // are not known before.
    for (const auto& [kind, keys] : {std::pair{IdentityKind::Facebook, &parts.facebookKeys},
                                     std::pair{IdentityKind::Apple, &parts.appleKeys}}) {
        if (const IdentityProvider* hosted = parts.identity->Hosted(kind)) {
            keys->push_back(hosted->PublicKey());
        }
    }
    // The catalogue is written at each start in a single transaction, before a service exists to
    // answer calls. A database failure arrives here as an exception and is turned into the same
    // null and error text as the other failures.
    try {
        parts.storage->Transact([](StorageTransaction& store) {
            for (const Catalogue::Entry& entry : Catalogue::Products) {
                store.PutProduct(
                    Product{std::string(entry.productId), entry.usdCents, entry.chips});
            }
        });
    } catch (const std::exception& failure) {
        error = file.string() + ": " + failure.what();
        return nullptr;
    }
    // The settings are moved last because the steps above still read them. The log sits behind a
    // pointer, so moving the parts does not change the address that was given to the store and the
    // providers.
    parts.settings = std::move(settings);
    return std::make_unique<ServiceCore>(std::move(parts));
}

}  // namespace paigow::cloud
