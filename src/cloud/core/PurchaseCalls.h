#pragma once

#include <nlohmann/json.hpp>

#include "cloud/core/CallContext.h"
#include "cloud/receipts/ReceiptVerifier.h"
#include "cloud/receipts/SandboxStore.h"

namespace paigow::cloud {

// Receipt validation, and the test store's signing of sandbox purchases.
// A receipt counts once, over all players, for the player it was sold to,
// at the catalogue's price whatever the client says it paid.
class PurchaseCalls {
public:
    // The sandbox may be null: the test store is closed.
    PurchaseCalls(const ReceiptVerifier& googlePlay, const ReceiptVerifier& amazon,
                  const SandboxStore* sandbox);

    // {CurrencyCode, PurchasePrice, ReceiptJson, Signature} -> {Fulfillments[]}
    nlohmann::json ValidateGooglePlay(CallContext& call) const;
    // {CurrencyCode, PurchasePrice, ReceiptId, UserId} -> {}
    nlohmann::json ValidateAmazon(CallContext& call) const;
    // {ProductId} -> {ReceiptJson, Signature, ReceiptId, UserId}
    nlohmann::json SignSandboxPurchase(CallContext& call) const;

private:
    void Accept(CallContext& call, const ReceiptVerifier& verifier,
                const StoreEvidence& evidence) const;

    const ReceiptVerifier& googlePlay;
    const ReceiptVerifier& amazon;
    const SandboxStore* sandbox;
};

}  // namespace paigow::cloud
