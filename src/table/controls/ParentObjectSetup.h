#pragma once

#include "engine/Behaviour.h"
#include "engine/NodeRef.h"

namespace paigow::table {

// Measures how much wider or narrower the screen's canvas is than the
// reference width, once the table is up; chips flying to the picker scale by
// it.
class ParentObjectSetup : public engine::Behaviour {
public:
    static constexpr float defaultResolutionWidth = 1950;

    struct Shared {
        float conversionRate = 1;
    };

    engine::NodeRef upperBackTransition;
    engine::NodeRef lowerBackTransition;

protected:
    void Start() override;

private:
    void Measure();
    void ScaleArea(const engine::NodeRef& area, float rate) const;
};

}  // namespace paigow::table
