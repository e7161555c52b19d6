/*
 * Turns a node about z by a fixed angle per frame, reading back its current rotation.
 */
#include "economy/shop/Loader.h"

#include "engine/Node.h"

namespace paigow::economy {

void Loader::Update() {
    engine::Node& spinning = gfx != nullptr ? *gfx : node();
    engine::Vector3 rotation = spinning.LocalRotation();
    rotation.z += DegreesPerFrame;
    spinning.SetLocalRotation(rotation);
}

}  // namespace paigow::economy
