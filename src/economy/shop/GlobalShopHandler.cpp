/*
 * Keeps one shop handler registered per run and destroys the node of any later one.
 */
#include "economy/shop/GlobalShopHandler.h"

#include "engine/Context.h"
#include "engine/Node.h"

namespace paigow::economy {

void GlobalShopHandler::Awake() {
    auto& run = shared<GlobalShopHandler>();
    if (run.instance == nullptr)
        run.instance = this;
    else
        node().Destroy();
}

void GlobalShopHandler::OnDestroy() {
    auto& run = shared<GlobalShopHandler>();
    // A duplicate on its way out must not unregister the first.
    if (run.instance == this) run.instance = nullptr;
}

}  // namespace paigow::economy
