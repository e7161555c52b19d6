#pragma once

#include <string_view>
#include <vector>

namespace paigow::frontend {

// The game's sounds, made from oscillators and noise instead of sound files:
// a short distinct sound for every cue name and a quiet seamless loop for each
// background music. The same cue always gives the same samples.
class SoundSynth {
public:
    static constexpr int SampleRate = 44100;

    // Mono samples in -1..1; empty for a cue the game does not have.
    static std::vector<float> Synthesize(std::string_view cue);
    static bool IsMusic(std::string_view cue);
};

}  // namespace paigow::frontend
