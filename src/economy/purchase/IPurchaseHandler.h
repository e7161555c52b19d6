#pragma once

#include <functional>
#include <string>
#include <vector>

#include "economy/PurchaseConfiguration.h"
#include "economy/purchase/PurchaseProduct.h"
#include "economy/purchase/StoreDelivery.h"
#include "engine/DateTime.h"

namespace paigow::economy {

// One platform's store. Every answer arrives later, on the main thread.
//
// Deliveries: a store hands over a paid transaction through the delivery
// listener, whether it answers a BuyProduct or comes on its own (a deferred
// payment approved, a purchase the app never finished). It keeps handing it
// over, at every Init, until FinishTransaction is called for it.
class IPurchaseHandler {
public:
    using InitSuccess = std::function<void(std::vector<PurchaseProduct>)>;
    using Failure = std::function<void(const std::string& error)>;
    using Deferred = std::function<void()>;
    using DeliveryListener = std::function<void(const StoreDelivery&)>;

    virtual ~IPurchaseHandler() = default;

    virtual void SetDeliveryListener(DeliveryListener listener) = 0;
    // Answers the configured products the store sells, in store order.
    virtual void Init(const PurchaseConfiguration& configuration, InitSuccess successfulCallback,
                      Failure failureCallback) = 0;
    // Ends in a delivery, in deferredCallback (the payment comes later) or in
    // failureCallback with the reason's name.
    virtual void BuyProduct(const std::string& productID, Deferred deferredCallback,
                            Failure failureCallback) = 0;
    // The delivery is safely recorded: the store may forget it.
    virtual void FinishTransaction(const std::string& transactionID) = 0;
    virtual engine::DateTime GetSubscriptionExpirationDate(const std::string& productID) = 0;
};

}  // namespace paigow::economy
