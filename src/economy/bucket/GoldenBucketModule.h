#pragma once

#include <string_view>

#include "engine/Behaviour.h"
#include "engine/Event.h"

namespace paigow::engine {
class Node;
}

namespace paigow::economy {

class GoldenBucket;

// The bucket's tile at the table: its fill, what it holds and a "FULL"
// badge; tapping it opens the bucket's dialog, which sells it.
class GoldenBucketModule final : public engine::Behaviour {
public:
    static constexpr std::string_view NodeName = "GoldenBucketModule";
    static constexpr std::string_view PurchaseID = "goldenBucket";
    static constexpr std::string_view CoinsTextName = "GoldenBucketModuleCoins";
    static constexpr std::string_view MaxBadgeName = "GoldenBucketModuleMaxBadge";
    static constexpr std::string_view ButtonName = "GoldenBucketModuleButton";
    static constexpr std::string_view InfoButtonName = "GoldenBucketModuleInfo";

    static GoldenBucketModule& Build(engine::Node& parent, float x, float y);

    void UpdateUI();
    void ActivateButton(bool active);
    void Activate();
    void Deactivate();
    void InfoButtonPressed();
    void ItemButtonPressed();
    void SetupModule();

    engine::Node* maxBadge = nullptr;
    GoldenBucket* bucket = nullptr;
    engine::Node* coinsText = nullptr;
    engine::Node* button = nullptr;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::ScopedSubscription valueChanged;
};

}  // namespace paigow::economy
