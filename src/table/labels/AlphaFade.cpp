#include "table/labels/AlphaFade.h"

#include <functional>
#include <utility>

#include "engine/Node.h"
#include "shell/LerpHelper.h"

namespace paigow::table {

engine::Sequence AlphaFade::To(engine::NodeRef node, float target, float duration,
                               shell::LerpEasing easing, std::function<void()> onDone) {
    engine::Node* start = node.Get();
    if (start == nullptr) co_return;
    const float from = start->Alpha();
    // A std::function, not the lambda's own type: this local lives in the coroutine's frame,
    // and g++ reports a frame member of a type without linkage when the file is compiled in a
    // batch with others.
    const std::function<void(float)> eachFrame = [node, from, target](float t) {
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
