#pragma once

#include <string>
#include <string_view>

#include "engine/Behaviour.h"
#include "engine/Event.h"
#include "engine/NodeRef.h"

namespace paigow::shell {

// The start-up cover: opaque over the start scene, gone once another scene
// is active. Its canvas must be a root; it survives every scene change, and
// a second cover destroys itself.
class SceneChangedFader : public engine::Behaviour {
public:
    struct Shared {
        SceneChangedFader* instance = nullptr;
    };

    static constexpr std::string_view NotAtRootLog =
        "Loading Level Canvas cannot have a parent. It needs to be on the root level.";

    // What covers the screen; this node when not set.
    engine::NodeRef cover;

    // 1: the screen is covered; 0: the cover is gone.
    float Transparency() const { return transparency; }
    const std::string& OldSceneName() const { return oldSceneName; }
    const std::string& NewSceneName() const { return newSceneName; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void ActiveSceneChanged(const std::string& oldScene, const std::string& newScene);
    void SetOpacity(float opacity);
    engine::Node& Canvas() const;

    float transparency = 0;
    std::string oldSceneName;
    std::string newSceneName;
    bool isDuplicate = false;
    engine::ScopedSubscription sceneChanges;
};

}  // namespace paigow::shell
