#pragma once

#include <functional>

#include "engine/NodeRef.h"
#include "engine/Sequence.h"
#include "shell/LerpEasing.h"

namespace paigow::table {

// The fades of the table's texts and frames: from wherever the node's alpha
// stands now to a target, so a fade that replaces a half-run one does not
// jump. A node that goes away mid-fade is left alone.
class AlphaFade {
public:
    static engine::Sequence To(engine::NodeRef node, float target, float duration,
                               shell::LerpEasing easing = shell::LerpEasing::Linear,
                               std::function<void()> onDone = {});
};

}  // namespace paigow::table
