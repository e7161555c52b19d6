#pragma once

#include <any>
#include <limits>
#include <string>

#include "engine/Node.h"
#include "engine/TweenParams.h"

namespace paigow::shell {

// The arguments of one tween request. A component left at its initial value
// (the lowest float) is not sent, so the node keeps it.
struct KelTweenObject {
    static constexpr float NotGiven = std::numeric_limits<float>::lowest();

    float time = 0.0f;
    float delay = 0.0f;
    std::string easeType;
    float x = NotGiven;
    float y = NotGiven;
    float z = NotGiven;
    float alpha = NotGiven;
    bool islocal = true;

    engine::TweenCallback onstart;
    engine::Node* onstarttarget = nullptr;
    std::any onstartparams;
    engine::TweenCallback onupdate;
    engine::Node* onupdatetarget = nullptr;
    std::any onupdateparams;
    engine::TweenCallback oncomplete;
    engine::Node* oncompletetarget = nullptr;
    std::any oncompleteparams;
};

}  // namespace paigow::shell
