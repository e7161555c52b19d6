#pragma once

#include <string>

namespace paigow::economy {

// What a golden-bucket product pays: the bucket's value when it was bought.
// The golden bucket provides it as context.ProvideReference<IBucketPurchaseValue>;
// without one a bucket product pays nothing.
class IBucketPurchaseValue {
public:
    virtual ~IBucketPurchaseValue() = default;
    virtual double BucketPurchaseChips(const std::string& productID) = 0;
    // After a bucket product has been paid: the bucket empties.
    virtual void BucketPurchased(const std::string& productID) = 0;
};

}  // namespace paigow::economy
