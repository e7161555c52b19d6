#pragma once

#include <vector>

#include "engine/Behaviour.h"
#include "engine/SequenceScheduler.h"
#include "engine/Vector3.h"

namespace paigow::engine {
class Node;
}

namespace paigow::table {

// An arrow that points at what a tutorial step asks for, bobbing up and
// down while it is shown.
class TutorialArrow : public engine::Behaviour {
public:
    static constexpr float BobHeight = 10;
    static constexpr float BobLegTime = 0.5f;

    // Shows the arrow when the step is one of shownSteps.
    void ShowForStep(int stepID);
    void Hide();
    // The tutorial's not-enough-chips note covers what the arrow points at.
    void OnNotEnoughChipsNoteShown() { Hide(); }
    bool IsShown() const;

    // Set by the layout.
    engine::Node* arrow = nullptr;  // a child, so hiding it keeps this object running
    std::vector<int> shownSteps;

protected:
    void Awake() override;

private:
    engine::Sequence Bob(engine::Vector3 rest);

    engine::Vector3 restPosition;
    engine::SequenceHandle bobbing;
};

}  // namespace paigow::table
