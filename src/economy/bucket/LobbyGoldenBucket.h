#pragma once

#include <string_view>

#include "engine/Behaviour.h"
#include "engine/Event.h"

namespace paigow::engine {
class Node;
}

namespace paigow::economy {

class GoldenBucket;

// The bucket in the lobby: what it holds, a "FULL" sign when it is full, and
// a tap that opens the bucket's dialog at any fill.
class LobbyGoldenBucket final : public engine::Behaviour {
public:
    static constexpr std::string_view NodeName = "LobbyGoldenBucket";
    static constexpr std::string_view ValueTextName = "LobbyGoldenBucketValue";
    static constexpr std::string_view FullTextName = "LobbyGoldenBucketFull";

    static LobbyGoldenBucket& Build(engine::Node& parent, float x, float y);

    void Init();
    void OnBucketPressed();

    engine::Node* goldenBucketButtonText = nullptr;
    engine::Node* goldenBucketValueText = nullptr;
    GoldenBucket* bucket = nullptr;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::ScopedSubscription valueChanged;
};

}  // namespace paigow::economy
