#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace paigow::engine {

class Context;
class Node;
class NodeLifecycle;

// One loaded screen: the tree of nodes a registered builder made. The
// persistent nodes live in a scene of their own that is never unloaded.
class Scene {
    struct Key {};

public:
    Scene(Key, std::string name, NodeLifecycle& lifecycle, Context& context, bool persistent);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& Name() const { return name; }
    bool IsPersistent() const { return persistent; }

    // A new root node, drawn over the roots made before it.
    Node& CreateRoot(std::string rootName);
    std::size_t RootCount() const;
    Node& Root(std::size_t index) const;
    std::vector<Node*> Roots() const;
    // "Canvas/Panel/DealButton" from a root down; a plain name is a root.
    Node* Find(std::string_view path) const;
    // The first node with that name anywhere in the scene, depth first.
    Node* FindByName(std::string_view name) const;

private:
    friend class Node;
    friend class SceneManager;

    // Holds the roots; never seen by game code (a root's Parent() is null).
    Node& RootNode() const { return *root; }

    std::string name;
    bool persistent;
    std::unique_ptr<Node> root;
};

}  // namespace paigow::engine
