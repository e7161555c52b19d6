#pragma once

#include <string>

#include "economy/purchase/PurchaseProduct.h"

namespace paigow::economy {

// A purchase delivered for the screen that asked for it (or deferred by the
// store). The screen credits it with PurchaseManager::CreditPurchase while the
// event is raised; a delivery nobody credits then is credited once by
// PendingPurchaseCheck.
struct PurchaseEvent {
    PurchaseProduct product;
    // The screen that asked, as it named itself to BuyProduct.
    std::string requester;
    // The store's transaction; empty for a deferred purchase.
    std::string transactionID;
};

}  // namespace paigow::economy
