#pragma once

#include <memory>

namespace paigow::engine {

class Node;

// A weak reference to a node: it reads null once the node is gone, so
// queued work (a tween, a pressed button, a deferred destroy) never touches a
// freed node.
class NodeRef {
public:
    NodeRef() = default;
    NodeRef(Node* target, std::weak_ptr<const void> token) : node(target), life(std::move(token)) {}

    Node* Get() const { return life.expired() ? nullptr : node; }
    explicit operator bool() const { return Get() != nullptr; }
    bool Is(const Node* other) const { return other != nullptr && Get() == other; }

private:
    Node* node = nullptr;
    std::weak_ptr<const void> life;
};

}  // namespace paigow::engine
