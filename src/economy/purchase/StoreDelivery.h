#pragma once

#include <string>

namespace paigow::economy {

// What a store hands over for one paid transaction, and the proof the cloud
// service checks before the chips are given.
struct StoreDelivery {
    enum class ReceiptKind { None, GooglePlay, Amazon };

    std::string productID;
    std::string transactionID;
    ReceiptKind receiptKind = ReceiptKind::None;
    // Google Play: the receipt and its signature.
    std::string receiptJson;
    std::string signature;
    // Amazon: the receipt id and the store's user.
    std::string receiptId;
    std::string userId;
};

}  // namespace paigow::economy
