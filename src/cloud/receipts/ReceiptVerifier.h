#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace paigow::cloud {

// What a client sends to prove a purchase in one store: the receipt, its
// signature where the store signs separately, and the store's user.
struct StoreEvidence {
    std::string_view receipt;
    std::string_view signature;
    std::string_view userId;
};

// One store's check of a receipt. The test store's check sits here now; a
// real store's (Google's key, Amazon's receipt service) sits beside it.
class ReceiptVerifier {
public:
    struct Purchase {
        // Receipts are unique per store and transaction.
        std::string store;
        std::string transactionKey;
        std::string productId;
        // The player the store sold to.
        std::string playerId;
    };

    virtual ~ReceiptVerifier() = default;
    // The purchase the evidence proves, or none when it proves nothing.
    virtual std::optional<Purchase> Verify(const StoreEvidence& evidence) const = 0;
};

}  // namespace paigow::cloud
