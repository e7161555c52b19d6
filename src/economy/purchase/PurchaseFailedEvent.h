#pragma once

#include <string>

namespace paigow::economy {

// A purchase or an initialisation that did not happen. A screen takes a
// failed purchase as its own when productID and requester are its request's.
struct PurchaseFailedEvent {
    std::string error;
    std::string productID;
    std::string requester;
};

}  // namespace paigow::economy
