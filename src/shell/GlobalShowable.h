#pragma once

#include <string>
#include <string_view>

#include "engine/Context.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/NodeRef.h"
#include "engine/ResourceLibrary.h"
#include "shell/StandardPopup.h"

namespace paigow::shell {

// A dialog that any screen may show and of which one lives at a time: made on
// first use from the resource named T::ResourceName (see
// engine::ResourceLibrary), among the persistent nodes, and kept until its
// node is destroyed. T derives from GlobalShowable<T>:
//
//     class GotCoinsPopup : public GlobalShowable<GotCoinsPopup> {
//     public:
//         static constexpr std::string_view ResourceName = "GotCoinsPopup";
//     };
//     if (auto* popup = GotCoinsPopup::CheckForInstance(context)) popup->Show(...);
//
// A T that overrides Awake calls GlobalShowable<T>::Awake() in it.
template <typename T>
class GlobalShowable : public StandardPopup {
public:
    // The run's one instance; read through Instance().
    struct Shared {
        T* instance = nullptr;
        engine::NodeRef node;
    };

    // The live instance, or null.
    static T* Instance(engine::Context& context) {
        Shared& shared = context.Service<Shared>();
        if (shared.instance != nullptr && !shared.node) shared.instance = nullptr;
        return shared.instance;
    }

    // The live instance, made from the resource when there is none; null
    // (and logged) when the resource is missing or does not hold a T.
    static T* CheckForInstance(engine::Context& context) {
        if (T* live = Instance(context)) return live;
        const std::string_view name = T::ResourceName;
        engine::Node* root = context.Service<engine::ResourceLibrary>().Instantiate(name);
        if (root == nullptr) return nullptr;
        T* made = root->GetBehaviourInChildren<T>();
        if (made == nullptr) {
            context.GetLog().Error("The resource '" + std::string(name) +
                                   "' holds no dialog of its own kind");
            root->Destroy();
            return nullptr;
        }
        Adopt(context, *made);
        return made;
    }

protected:
    // A T placed in a scene rather than made from the resource becomes the
    // instance when it wakes, unless one is live already.
    void Awake() override {
        StandardPopup::Awake();
        if (Instance(context()) == nullptr) Adopt(context(), static_cast<T&>(*this));
    }

private:
    static void Adopt(engine::Context& context, T& popup) {
        Shared& shared = context.Service<Shared>();
        shared.instance = &popup;
        shared.node = popup.node().Ref();
    }
};

}  // namespace paigow::shell
