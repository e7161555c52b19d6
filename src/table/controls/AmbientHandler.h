#pragma once

#include <vector>

#include "engine/Behaviour.h"
#include "engine/NodeRef.h"
#include "table/controls/TableTheme.h"

namespace paigow::table {

// The table's look for the chosen table: its theme and logo, and the
// dealer's figure.
class AmbientHandler : public engine::Behaviour {
public:
    struct Shared {
        AmbientHandler* instance = nullptr;
    };

    TableTheme currentTableTheme = TableTheme::Green;
    // One logo per theme, in theme order.
    std::vector<engine::NodeRef> logos;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
};

}  // namespace paigow::table
