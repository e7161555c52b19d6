#include "table/labels/AlphaFade.h"

#include <utility>

#include "engine/Node.h"
#include "shell/LerpHelper.h"

namespace paigow::table {

engine::Sequence AlphaFade::To(engine::NodeRef node, float target, float duration,
                               shell::LerpEasing easing, std::function<void()> onDone) {
    engine::Node* start = node.Get();
    if (start == nullptr) co_return;
    const float from = start->Alpha();
    auto eachFrame = [node, from, target](float t) {
        if (engine::Node* n = node.Get()) n->SetAlpha(from + (target - from) * t);
    };
    // The linear case goes without the curve asset: its curve is the identity.
    engine::Sequence fade;
    if (easing == shell::LerpEasing::Linear) {
        fade = shell::LerpHelper::Interpolate(duration, eachFrame, std::move(onDone));
    } else {
        fade = shell::LerpHelper::Interpolate(duration, easing, eachFrame, std::move(onDone));
    }
    co_await fade;
}

}  // namespace paigow::table
