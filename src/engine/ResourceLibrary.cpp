/*
 * Maps names to builder functions and makes a node tree from a name on demand. Registering touches
 * just the map, while instantiating also needs the scene manager and the node lifecycle from the
 * context. The new root is made inside a build scope, then handed to the builder to fill.
 */
#include "engine/ResourceLibrary.h"

#include <stdexcept>
#include <utility>

#include "engine/Context.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/NodeLifecycle.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"

namespace paigow::engine {

void ResourceLibrary::Register(std::string name, Builder build) {
    builders.insert_or_assign(std::move(name), std::move(build));
}

bool ResourceLibrary::Has(std::string_view name) const {
    return builders.find(name) != builders.end();
}

Node* ResourceLibrary::Instantiate(std::string_view name) {
    const auto it = builders.find(name);
    if (it == builders.end()) {
        context.GetLog().Error("No resource named '" + std::string(name) + "'");
        return nullptr;
    }
    auto* scenes = context.Find<SceneManager>();
    auto* lifecycle = context.Find<NodeLifecycle>();
    if (scenes == nullptr || lifecycle == nullptr)
        throw std::logic_error("ResourceLibrary needs a running app");
    // Copied: a builder may register further resources while it runs.
    const Builder build = it->second;
    // Opened before the root is made, so the root and what the builder adds both fall inside it.
    NodeLifecycle::BuildScope scope(*lifecycle);
    Node& root = scenes->PersistentScene().CreateRoot(std::string(name));
    // An empty builder leaves a bare root; calling an empty std::function would throw.
    if (build) build(root);
    return &root;
}

}  // namespace paigow::engine
