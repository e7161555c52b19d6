#pragma once

#include <string_view>

#include "engine/Behaviour.h"
#include "engine/Event.h"

namespace paigow::shell {

// The loading screen's animation, on its cover: it opens by fading the cover
// in over the scene and closes ("LoadEndAnim") by fading it out again. Each
// loading screen hears only its own cover's events.
//
// The fades run on unscaled time: a game clock slowed or stopped cannot keep
// the screen covered.
class LoaderTransition : public engine::Behaviour {
public:
    static constexpr std::string_view LoadStartAnim = "LoadStartAnim";
    static constexpr std::string_view LoadEndAnim = "LoadEndAnim";
    static constexpr float OpenSeconds = 0.3f;
    static constexpr float CloseSeconds = 0.3f;

    // The screen is covered.
    engine::Event<> OnLoadStartDone;
    // The cover has gone again.
    engine::Event<> OnLoadFinishDone;

    // Plays one of the two animations by name; an unknown name does nothing.
    void Play(std::string_view animation);

protected:
    void Start() override;

private:
    engine::Sequence Fade(float to, float seconds, engine::Event<>& whenDone);

    engine::SequenceHandle running;
};

}  // namespace paigow::shell
