/*
 * Holds the chosen star count and redraws the row's images from it.
 */
#include "economy/rateus/RateUsStarHolder.h"

#include "engine/Audio.h"
#include "engine/Node.h"
#include "shell/AudioNames.h"

namespace paigow::economy {

std::string RateUsStarHolder::StarName(int star) {
    return "RateUsStar" + std::to_string(star);
}

void RateUsStarHolder::Select(int star) {
    if (star < 1 || star > StarCount || star == selectedStars) return;
    context().GetAudio().Play(shell::AudioNames::SND_BUTTON1, shell::AudioNames::SfxCategory,
                              false);
    // Stored and lit before the event, so a listener that reads SelectedStars sees the new count.
    selectedStars = star;
    Light();
    OnStarsChanged.Raise(selectedStars);
}

void RateUsStarHolder::Clear() {
    // Listeners of OnStarsChanged are not told of this reset.
    selectedStars = 0;
    Light();
}

void RateUsStarHolder::Light() {
    for (std::size_t i = 0; i < stars.size(); ++i) {
        if (stars[i] == nullptr) continue;
        // The index is 0-based: with 3 selected, indices 0 to 2 are lit.
        const bool lit = static_cast<int>(i) < selectedStars;
        stars[i]->SetImage(std::string(lit ? LitImage : UnlitImage));
    }
}

}  // namespace paigow::economy
