/*
 * Draws the bucket's fill from nodes that Build puts together once and Init brings up to date from
 * BucketHandler. Build leaves the coin pictures hidden, the bar at zero width and the percentage
 * without text, so the owner has to call Init before the fill shows. Init subscribes to nothing,
 * so the owner also calls it again after each change of value.
 */
#include "economy/bucket/GoldenBucket.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "economy/bucket/BucketHandler.h"
#include "engine/Context.h"
#include "engine/Node.h"
#include "shell/PopupFrame.h"

namespace paigow::economy {

namespace {
using shell::PopupFrame;
}

std::string GoldenBucket::CoinSpriteName(int index) {
    return "GoldenBucketCoins" + std::to_string(index);
}

GoldenBucket& GoldenBucket::Build(engine::Node& parent, std::string_view name, float x, float y,
                                  float size) {
    engine::Node& root = PopupFrame::AddNode(parent, name, x, y, size, size);
    root.SetImage(std::string(BucketImage));
    auto& bucket = root.AddBehaviour<GoldenBucket>();
    // More coins heap up as the bucket fills: one, two, three rows.
    for (int index = 0; index < 3; ++index) {
        // With size 100 the three pictures measure 30 by 12, 45 by 20 and 60 by 28.
        engine::Node& coins =
            PopupFrame::AddNode(root, CoinSpriteName(index), 0, size * 0.05f,
                                size * (0.3f + 0.15f * static_cast<float>(index)),
                                size * (0.12f + 0.08f * static_cast<float>(index)));
        coins.SetImage(std::string(CoinImage));
        coins.SetActive(false);
        bucket.coinSprites.push_back(&coins);
    }
    bucket.barWidth = size * 0.8f;
    engine::Node& bar =
        PopupFrame::AddNode(root, BarName, 0, -size * 0.5f - 18, bucket.barWidth, 22);
    bar.SetImage("black");
    bucket.barFill = &PopupFrame::AddNode(bar, BarFillName, 0, 0, 0, 18);
    bucket.barFill->SetImage("white");
    bucket.barFill->SetColor({1.0f, 0.8f, 0.1f, 1.0f});
    bucket.percentText = &PopupFrame::AddNode(root, PercentName, 0, -size * 0.5f - 50, size, 36);
    return bucket;
}

void GoldenBucket::Init() {
    auto& handler = context().Service<BucketHandler>();
    const int shown = handler.BucketCoinIconID();
    // The icon number -1 matches no index, so all three pictures are hidden.
    for (int index = 0; index < static_cast<int>(coinSprites.size()); ++index)
        coinSprites[static_cast<std::size_t>(index)]->SetActive(index == shown);
    const double cap = handler.BucketMaxCoinValue();
    // A cap of zero would divide by zero, and a value above the cap would push the bar past its
    // frame.
    const double share = cap > 0 ? std::clamp(handler.BucketCoinValue() / cap, 0.0, 1.0) : 0.0;
    if (barFill != nullptr) {
        // The 4 units keep the fill inside the bar. For size 260 the bar is 208 and the room 204;
        // half full gives width 102 centred at -51, so the left end stays at -102.
        const float width = (barWidth - 4) * static_cast<float>(share);
        barFill->SetSize(width, 18);
        // Grows from the bar's left end.
        barFill->SetLocalPosition({(width - (barWidth - 4)) / 2, 0, 0});
    }
    // Rounding down keeps 99.9% at "99%", so "100%" means the cap is reached.
    if (percentText != nullptr)
        percentText->SetText(std::to_string(static_cast<int>(std::floor(share * 100))) + "%");
}

}  // namespace paigow::economy
