#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace paigow::engine {

class Context;
class Node;

// Pieces made by name on first use, like the dialogs that can be shown from
// any screen. A piece is built into a new root among the persistent nodes,
// so it outlives the scene that asked for it. Reached as
// context.Service<engine::ResourceLibrary>().
class ResourceLibrary {
public:
    using Builder = std::function<void(Node& root)>;

    explicit ResourceLibrary(Context& appContext) : context(appContext) {}

    // A later registration under the same name replaces the earlier one.
    void Register(std::string name, Builder build);
    bool Has(std::string_view name) const;
    // A new root named name, built by its builder as a scene is built: the
    // behaviours added meanwhile wake once the build is done. Null, with an
    // error logged, when no builder has that name.
    Node* Instantiate(std::string_view name);

private:
    Context& context;
    std::map<std::string, Builder, std::less<>> builders;
};

}  // namespace paigow::engine
