#include "table/controls/ParentObjectSetup.h"

#include "engine/Node.h"
#include "engine/Vector3.h"
#include "shell/LerpHelper.h"

namespace paigow::table {

void ParentObjectSetup::Start() {
    // The canvas has its final size only after the first frame.
    StartSequence(shell::LerpHelper::CallAfterOneFrame([this] { Measure(); }));
}

void ParentObjectSetup::Measure() {
    const engine::Node* canvas = &node();
    while (canvas->Parent() != nullptr) canvas = canvas->Parent();
    const float width = canvas->Size().x;
    // A canvas without a width would shrink every chip to nothing.
    if (!(width > 0)) return;
    const float rate = width / defaultResolutionWidth;
    shared<ParentObjectSetup>().conversionRate = rate;
    ScaleArea(upperBackTransition, rate);
    ScaleArea(lowerBackTransition, rate);
}

void ParentObjectSetup::ScaleArea(const engine::NodeRef& area, float rate) const {
    engine::Node* target = area.Get();
    if (target == nullptr) return;
    auto scaled = [rate](float coordinate) {
        const float product = coordinate * rate;
        return product == 0 ? rate : product;
    };
    const engine::Vector3 p = target->LocalPosition();
    target->SetLocalPosition({scaled(p.x), scaled(p.y), scaled(p.z)});
}

}  // namespace paigow::table
