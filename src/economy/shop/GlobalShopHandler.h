#pragma once

#include "engine/Behaviour.h"

namespace paigow::economy {

// The shop object kept across scene changes: the first one made is the
// run's, a later one removes its own object.
class GlobalShopHandler final : public engine::Behaviour {
public:
    struct Shared {
        GlobalShopHandler* instance = nullptr;
    };

protected:
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace paigow::economy
