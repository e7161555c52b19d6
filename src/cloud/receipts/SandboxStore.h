#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "cloud/Instant.h"
#include "cloud/crypto/Ed25519.h"
#include "cloud/receipts/ReceiptVerifier.h"

namespace paigow::cloud {

class ServiceLog;

// The server half of the test store: it signs a sandbox receipt for a
// player and a product with the service's own Ed25519 key, and verifies
// such receipts when they come back for validation.
//
// A receipt is a JSON object in Google Play's shape (orderId, packageName,
// productId, purchaseTime, purchaseState, purchaseToken) plus
// obfuscatedAccountId, the player it was sold to. For Google Play it travels
// as that JSON and a base64url signature of its bytes; for Amazon as one
// receipt id, base64url(JSON) "." base64url(signature), with the player as
// the store's user id.
class SandboxStore : public ReceiptVerifier {
public:
    struct SignedReceipt {
        std::string receiptJson;
        std::string signature;
        std::string receiptId;
        std::string userId;
    };

    // The store with the key in keyFile, made (0600) when the file is absent.
    static std::unique_ptr<SandboxStore> Open(const std::filesystem::path& keyFile,
                                              std::string packageName, ServiceLog& log,
                                              std::string& error);

    SignedReceipt Sign(std::string_view playerId, std::string_view productId, Instant now) const;
    std::optional<Purchase> Verify(const StoreEvidence& evidence) const override;

private:
    SandboxStore(Ed25519::KeyPair keyPair, std::string package);

    Ed25519::KeyPair keys;
    std::string packageName;
};

}  // namespace paigow::cloud
