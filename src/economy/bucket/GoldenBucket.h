#pragma once

#include <string_view>
#include <vector>

#include "engine/Behaviour.h"

namespace paigow::engine {
class Node;
}

namespace paigow::economy {

// The bucket's picture: the bucket, the coins that show how full it is (one
// of three pictures, none when it is empty) and a bar with the filled share.
class GoldenBucket final : public engine::Behaviour {
public:
    static constexpr std::string_view BucketImage = "bucket";
    static constexpr std::string_view CoinImage = "chip_icon";
    static constexpr std::string_view BarName = "GoldenBucketBar";
    static constexpr std::string_view BarFillName = "GoldenBucketBarFill";
    static constexpr std::string_view PercentName = "GoldenBucketPercent";

    // The picture, size x size, at (x, y) under parent.
    static GoldenBucket& Build(engine::Node& parent, std::string_view name, float x, float y,
                               float size);
    static std::string CoinSpriteName(int index);

    // Shows the bucket's current fill.
    void Init();

    // Low, middle and high fill.
    std::vector<engine::Node*> coinSprites;
    engine::Node* barFill = nullptr;
    engine::Node* percentText = nullptr;
    float barWidth = 0;
};

}  // namespace paigow::economy
