#include "cloud/CloudService.h"

#include <sodium.h>

#include "cloud/core/ServiceCore.h"
#include "cloud/crypto/Ed25519.h"
#include "cloud/crypto/Encoding.h"
#include "cloud/crypto/KeyFile.h"
#include "cloud/receipts/Catalogue.h"
#include "cloud/storage/SqliteStorage.h"

namespace paigow::cloud {

namespace {

constexpr std::string_view SqlitePrefix = "sqlite:";

bool ProviderKey(const char* provider, const CloudSettings::IdentityProvider& settings,
                 std::string& key, std::string& error) {
    if (settings.publicKeyHex.empty()) return true;
    std::optional<std::string> bytes = Encoding::FromHex(settings.publicKeyHex);
    if (!bytes || bytes->size() != Ed25519::PublicKeyBytes) {
        error = std::string(provider) + ".publicKey must be 64 hex digits";
        return false;
    }
    key = std::move(*bytes);
    return true;
}

}  // namespace

std::unique_ptr<CloudService> CloudService::Open(std::string_view database, CloudSettings settings,
                                                 std::string& error) {
    if (sodium_init() < 0) {
        error = "libsodium cannot start";
        return nullptr;
    }
    if (!database.starts_with(SqlitePrefix) || database.size() == SqlitePrefix.size()) {
        error = "the database is named sqlite:PATH";
        return nullptr;
    }
    const std::filesystem::path file(database.substr(SqlitePrefix.size()));

    ServiceCore::Parts parts;
    parts.log = std::make_unique<ServiceLog>();
    if (!ProviderKey("facebook", settings.facebook, parts.facebookKey, error) ||
        !ProviderKey("apple", settings.apple, parts.appleKey, error)) {
        return nullptr;
    }
    if (!settings.operatorKeyFile.empty()) {
        if (!KeyFile::Read(settings.operatorKeyFile, parts.operatorKey, error)) return nullptr;
        if (KeyFile::OpenToOthers(settings.operatorKeyFile)) {
            parts.log->Warning(settings.operatorKeyFile.string() +
                               " may be read by others; it should be mode 0600");
        }
    }
    parts.storage = SqliteStorage::Open(file, error);
    if (!parts.storage) return nullptr;
    const std::filesystem::path receiptKeyFile =
        settings.receiptKeyFile.empty() ? std::filesystem::path(file.string() + ".receipt-key")
                                        : settings.receiptKeyFile;
    parts.sandbox = SandboxStore::Open(receiptKeyFile, settings.packageName, *parts.log, error);
    if (!parts.sandbox) return nullptr;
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
    parts.settings = std::move(settings);
    return std::make_unique<ServiceCore>(std::move(parts));
}

}  // namespace paigow::cloud
