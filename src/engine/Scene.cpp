/*
 * Keeps the top-level nodes of a scene as children of one hidden node, so making, counting and
 * searching roots become child operations on it.
 */
#include "engine/Scene.h"

#include "engine/Node.h"

namespace paigow::engine {

Scene::Scene(Key, std::string sceneName, NodeLifecycle& lifecycle, Context& context,
             bool isPersistent)
    : name(std::move(sceneName)), persistent(isPersistent) {
    // Reads the member name, because sceneName has already been moved from.
    root = std::make_unique<Node>(Node::Key{}, *this, lifecycle, context, name, true);
}

// Defined here, where Node is a complete type, as unique_ptr needs to delete it.
Scene::~Scene() = default;

Node& Scene::CreateRoot(std::string rootName) {
    return root->AddChild(std::move(rootName));
}

std::size_t Scene::RootCount() const {
    return root->ChildCount();
}

Node& Scene::Root(std::size_t index) const {
    return root->Child(index);
}

// A snapshot of non-owning pointers; roots added or removed later do not change it.
std::vector<Node*> Scene::Roots() const {
    std::vector<Node*> roots;
    roots.reserve(root->ChildCount());
    for (std::size_t i = 0; i < root->ChildCount(); ++i) roots.push_back(&root->Child(i));
    return roots;
}

Node* Scene::Find(std::string_view path) const {
    return root->Find(path);
}

Node* Scene::FindByName(std::string_view nodeName) const {
    return root->FindDescendant(nodeName);
}

}  // namespace paigow::engine
