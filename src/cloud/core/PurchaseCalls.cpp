/*
 * Checks store receipts for the calling player and records each accepted one once. The
 * store-specific calls pack their fields into StoreEvidence and share one path, which checks the
 * request, the receipt, its player and its product before storing anything. The test store signs
 * receipts whose fields carry the names the two validation calls read.
 */
#include "cloud/core/PurchaseCalls.h"

#include <algorithm>

#include "cloud/core/CallError.h"
#include "cloud/core/EventLog.h"
#include "cloud/core/JsonBody.h"

namespace paigow::cloud {

namespace {

// A thousand dollars in cents: more than any product, less than nonsense.
constexpr std::int64_t HighestReportedPrice = 100'000;

std::string CurrencyCode(const JsonBody& body) {
    std::string code = body.Text("CurrencyCode");
    // Only the form is checked: "USD" passes, "usd" and "US" do not, and no list of currencies is
    // consulted.
    if (code.size() != 3 ||
        !std::all_of(code.begin(), code.end(), [](char c) { return c >= 'A' && c <= 'Z'; })) {
        throw CallError(ErrorCode::InvalidParams, "CurrencyCode must be three capital letters");
    }
    return code;
}

}  // namespace

PurchaseCalls::PurchaseCalls(const ReceiptVerifier& googlePlayStore,
                             const ReceiptVerifier& amazonStore, const SandboxStore* testStore)
    : googlePlay(googlePlayStore), amazon(amazonStore), sandbox(testStore) {}

nlohmann::json PurchaseCalls::ValidateGooglePlay(CallContext& call) const {
    const JsonBody body(call.body);
    const std::string receipt = body.Text("ReceiptJson");
    const std::string signature = body.Text("Signature");
    // JsonBody::Text accepts an empty string, so an empty signature needs its own refusal.
    if (signature.empty()) throw CallError(ErrorCode::InvalidParams, "Signature must be given");
    Accept(call, googlePlay, StoreEvidence{receipt, signature, {}});
    return {{"Fulfillments", nlohmann::json::array()}};
}

nlohmann::json PurchaseCalls::ValidateAmazon(CallContext& call) const {
    const JsonBody body(call.body);
    const std::string receiptId = body.Text("ReceiptId");
    const std::string userId = body.Text("UserId");
    Accept(call, amazon, StoreEvidence{receiptId, {}, userId});
    return nlohmann::json::object();
}

void PurchaseCalls::Accept(CallContext& call, const ReceiptVerifier& verifier,
                           const StoreEvidence& evidence) const {
    const JsonBody body(call.body);
    // Currency and price are read before the receipt is verified, so a malformed request is
    // InvalidParams whatever the receipt says.
    const std::string currency = CurrencyCode(body);
    const std::int64_t reportedPrice = body.Integer("PurchasePrice", 0, HighestReportedPrice);

    const std::optional<ReceiptVerifier::Purchase> purchase = verifier.Verify(evidence);
    if (!purchase) throw CallError(ErrorCode::InvalidReceipt, "the receipt proves no purchase");
    // The player is the one named by the verified purchase, not by the request body, so a receipt
    // counts only for its own player.
    if (purchase->playerId != call.PlayerId()) {
        throw CallError(ErrorCode::NotAuthorized, "the receipt was sold to another player");
    }
    const std::optional<Product> product = call.store.FindProduct(purchase->productId);
    if (!product) {
        throw CallError(ErrorCode::ProductMismatch,
                        "the receipt's product is not in the catalogue");
    }
    // The dollar amount comes from the catalogue, and the client's price is only kept beside it: a
    // report of 1 for a product of 499 cents stores usdCents 499 and reportedPrice 1.
    const Receipt receipt{purchase->store,   purchase->transactionKey,
                          call.PlayerId(),   product->productId,
                          product->usdCents, currency,
                          reportedPrice,     call.now};
    // The insert is also the test for reuse, and it comes last, so a receipt refused by an earlier
    // check is not recorded as used.
    if (!call.store.InsertReceipt(receipt)) {
        throw CallError(ErrorCode::ReceiptAlreadyUsed, "the receipt has been validated before");
    }
    EventLog::Record(call.store, call.PlayerId(), call.now, "receipt",
                     {{"store", receipt.store},
                      {"productId", receipt.productId},
                      {"usdCents", receipt.usdCents}});
}

nlohmann::json PurchaseCalls::SignSandboxPurchase(CallContext& call) const {
    if (sandbox == nullptr) throw CallError(ErrorCode::NotFound, "the test store is closed");
    const std::string productId = JsonBody(call.body).Text("ProductId");
    // The catalogue is asked before signing, as Accept would refuse a receipt for an unknown
    // product.
    if (!call.store.FindProduct(productId)) {
        throw CallError(ErrorCode::ProductMismatch, "the product is not in the catalogue");
    }
    const SandboxStore::SignedReceipt receipt = sandbox->Sign(call.PlayerId(), productId, call.now);
    return {{"ReceiptJson", receipt.receiptJson},
            {"Signature", receipt.signature},
            {"ReceiptId", receipt.receiptId},
            {"UserId", receipt.userId}};
}

}  // namespace paigow::cloud
