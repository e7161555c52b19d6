#pragma once

#include <string_view>

namespace paigow::save {

// The game's two audio categories: the music loops, and every other sound.
// They live here, beside the volume settings that drive them, so that the
// settings and the sound cues above this folder name the same categories.
struct AudioCategories {
    static constexpr std::string_view Music = "Music";
    static constexpr std::string_view Sfx = "SFX";
};

}  // namespace paigow::save
