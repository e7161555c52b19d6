#include "table/presentation/TutorialArrow.h"

#include <algorithm>
#include <functional>

#include "engine/Node.h"
#include "shell/LerpHelper.h"

namespace paigow::table {

void TutorialArrow::Awake() {
    if (arrow == nullptr) return;
    restPosition = arrow->LocalPosition();
    arrow->SetActive(false);
}

bool TutorialArrow::IsShown() const {
    return arrow != nullptr && arrow->ActiveInHierarchy();
}

void TutorialArrow::ShowForStep(int stepID) {
    if (arrow == nullptr) return;
    if (std::find(shownSteps.begin(), shownSteps.end(), stepID) == shownSteps.end()) return;
    arrow->SetActive(true);
    if (bobbing || !IsActiveAndEnabled()) return;
    bobbing = StartSequence(Bob(restPosition));
}

void TutorialArrow::Hide() {
    if (bobbing) StopSequence(bobbing);
    bobbing = {};
    if (arrow == nullptr) return;
    arrow->SetLocalPosition(restPosition);
    arrow->SetActive(false);
}

engine::Sequence TutorialArrow::Bob(engine::Vector3 rest) {
    engine::NodeRef ref = arrow->Ref();
    // A std::function, not the lambda's own type: this local lives in the coroutine's frame,
    // and g++ reports a frame member of a type without linkage when the file is compiled in a
    // batch with others.
    const std::function<void(float)> place = [ref, rest](float height) {
        if (engine::Node* n = ref.Get()) n->SetLocalPosition({rest.x, rest.y + height, rest.z});
    };
    while (IsShown()) {
        engine::Sequence up =
            shell::LerpHelper::Interpolate(BobLegTime, [&](float t) { place(BobHeight * t); });
        co_await up;
        engine::Sequence down = shell::LerpHelper::Interpolate(
            BobLegTime, [&](float t) { place(BobHeight * (1 - t)); });
        co_await down;
    }
    bobbing = {};
}

}  // namespace paigow::table
