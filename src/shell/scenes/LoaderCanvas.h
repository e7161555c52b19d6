#pragma once

#include <string_view>

#include "engine/Behaviour.h"
#include "engine/NodeRef.h"

namespace paigow::shell {

// A fader over every screen that blocks it while a shop or sign-in action
// runs. One for the run, kept across scene changes; a second one destroys
// itself. Reached as context.Shared<shell::LoaderCanvas>().instance.
class LoaderCanvas : public engine::Behaviour {
public:
    struct Shared {
        LoaderCanvas* instance = nullptr;
    };

    static constexpr std::string_view FaderName = "LoaderFader";
    // Over the loading screen, under the save's dialogues.
    static constexpr int SortOrder = 180;

    // The overlay; the child named FaderName when not set.
    engine::NodeRef fader;

    void Show();
    void Hide();
    // The fader's own active flag.
    bool IsActive() const;

    // The persistent canvas with its hidden fader.
    static LoaderCanvas& Build(engine::Node& root);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    bool isDuplicate = false;
};

}  // namespace paigow::shell
