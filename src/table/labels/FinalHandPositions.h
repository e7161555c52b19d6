#pragma once

#include <vector>

#include "engine/Behaviour.h"
#include "engine/Event.h"
#include "engine/SequenceScheduler.h"

namespace paigow::engine {
class Node;
}

namespace paigow::table {

// The frames and headers of one seat's low-hand and high-hand places. They
// light up when the hands are split and dim while a round is being dealt.
class FinalHandPositions : public engine::Behaviour {
public:
    // Set by the layout. The places themselves are where the hands put their
    // cards on the split.
    std::vector<engine::Node*> lowHandPositions;
    std::vector<engine::Node*> highHandPositions;
    std::vector<engine::Node*> lowHandFrames;
    std::vector<engine::Node*> highHandFrames;
    std::vector<engine::Node*> headers;
    float fadeInValue = 1;
    float fadeOutValue = 0.15f;
    float fadeDuration = 0.5f;
    bool isPlayer = false;

    void FadeInFrames();
    void FadeOutFrames();

protected:
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

private:
    void FadeTo(float alpha);

    engine::SubscriptionSet subscriptions;
};

}  // namespace paigow::table
