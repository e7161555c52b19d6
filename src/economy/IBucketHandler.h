#pragma once

namespace paigow::economy {

// The golden bucket as the balance feeds it: every debit fills it. Reached as
// context.Find<economy::IBucketHandler>(); with none in the context the
// bucket is not filled.
class IBucketHandler {
public:
    virtual ~IBucketHandler() = default;
    virtual void AddCoins(double amount) = 0;
};

}  // namespace paigow::economy
