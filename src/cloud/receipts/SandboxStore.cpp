/*
 * Issues signed test receipts and later checks them with the same key pair, so no record of issued
 * receipts is kept here. Sign returns one receipt in two forms: JSON with a separate signature,
 * and a single id that joins both. Verify tells the forms apart by whether a separate signature
 * came, checks it over the receipt's bytes, and only then parses the JSON and reads the purchase.
 * Receipts signed under another package name are refused.
 */
#include "cloud/receipts/SandboxStore.h"

#include <nlohmann/json.hpp>

#include "cloud/core/ServiceLog.h"
#include "cloud/crypto/Encoding.h"
#include "cloud/crypto/Secrets.h"
#include "cloud/crypto/SigningKeyFile.h"

namespace paigow::cloud {

namespace {

// Both ways a sandbox receipt can arrive are one store: a receipt validated
// once through Google Play cannot be validated again through Amazon.
constexpr const char* StoreName = "sandbox";
constexpr int Purchased = 0;

// A missing field and one that is not a string both read as empty, so Verify can refuse either
// with one test.
std::string TextField(const nlohmann::json& receipt, const char* name) {
    const auto found = receipt.find(name);
    return found != receipt.end() && found->is_string() ? found->get<std::string>() : "";
}

}  // namespace

std::unique_ptr<SandboxStore> SandboxStore::Open(const std::filesystem::path& keyFile,
                                                 std::string packageName, ServiceLog& log,
                                                 std::string& error) {
    std::optional<SigningKeyFile::Opened> key =
        SigningKeyFile::OpenOrCreate(keyFile, "receipt key", error);
    if (!key) return nullptr;
    if (key->made) log.Info("made the test store's receipt key " + keyFile.string());
    if (key->openToOthers) {
        log.Warning(keyFile.string() + " may be read by others; it should be mode 0600");
    }
    return std::unique_ptr<SandboxStore>(
        new SandboxStore(std::move(key->keys), std::move(packageName)));
}

SandboxStore::SandboxStore(Ed25519::KeyPair keyPair, std::string package)
    : keys(std::move(keyPair)), packageName(std::move(package)) {}

SandboxStore::SignedReceipt SandboxStore::Sign(std::string_view playerId,
                                               std::string_view productId, Instant now) const {
    const nlohmann::json receipt = {
        {"orderId", "SANDBOX." + Secrets::RandomHex(8)},
        {"packageName", packageName},
        {"productId", std::string(productId)},
        {"purchaseTime", now.time_since_epoch().count()},
        {"purchaseState", Purchased},
        {"purchaseToken", Secrets::RandomHex(16)},
        {"obfuscatedAccountId", std::string(playerId)},
    };
    SignedReceipt signedReceipt;
    // These exact bytes are signed and sent. Verify checks the text as received, so a change of
    // spacing or key order would void the signature.
    signedReceipt.receiptJson = receipt.dump();
    const std::string signature = Ed25519::Sign(signedReceipt.receiptJson, keys);
    signedReceipt.signature = Encoding::Base64Url(signature);
    signedReceipt.receiptId =
        Encoding::Base64Url(signedReceipt.receiptJson) + "." + signedReceipt.signature;
    signedReceipt.userId = std::string(playerId);
    return signedReceipt;
}

std::optional<ReceiptVerifier::Purchase> SandboxStore::Verify(const StoreEvidence& evidence) const {
    std::optional<std::string> receiptText;
    std::optional<std::string> signature;
    const bool amazonForm = evidence.signature.empty();
    if (amazonForm) {
        // The base64url alphabet has no dot, so the first one must be the separator between the
        // two parts.
        const std::size_t dot = evidence.receipt.find('.');
        if (dot == std::string_view::npos) return std::nullopt;
        receiptText = Encoding::FromBase64Url(evidence.receipt.substr(0, dot));
        signature = Encoding::FromBase64Url(evidence.receipt.substr(dot + 1));
    } else {
        receiptText = std::string(evidence.receipt);
        signature = Encoding::FromBase64Url(evidence.signature);
    }
    if (!receiptText || !signature || !Ed25519::Verify(*receiptText, *signature, keys.publicKey)) {
        return std::nullopt;
    }
    // With false as the last argument malformed text raises no exception: it gives a discarded
    // value, which is no object and is refused below.
    const nlohmann::json receipt = nlohmann::json::parse(*receiptText, nullptr, false);
    if (!receipt.is_object() || TextField(receipt, "packageName") != packageName) {
        return std::nullopt;
    }
    const auto state = receipt.find("purchaseState");
    // The integer test matters because the JSON library compares numbers by value: 0.0 would
    // otherwise equal Purchased.
    if (state == receipt.end() || !state->is_number_integer() || *state != Purchased) {
        return std::nullopt;
    }
    Purchase purchase{StoreName, TextField(receipt, "purchaseToken"),
                      TextField(receipt, "productId"), TextField(receipt, "obfuscatedAccountId")};
    // The joined form must come with the user id that was signed into it. The separate form is not
    // compared with evidence.userId; its player is taken from the signed JSON alone.
    if (purchase.transactionKey.empty() || purchase.productId.empty() ||
        purchase.playerId.empty() || (amazonForm && evidence.userId != purchase.playerId)) {
        return std::nullopt;
    }
    return purchase;
}

}  // namespace paigow::cloud
