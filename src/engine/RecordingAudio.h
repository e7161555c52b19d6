#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Audio.h"

namespace paigow::engine {

// Audio for tests: plays nothing, remembers everything. A cue that does not
// loop counts as playing until it is stopped or the test calls
// FinishNonLooped(), since no real sound ends on its own here.
class RecordingAudio final : public Audio {
public:
    struct PlayedCue {
        std::string cue;
        std::string category;
        bool loop = false;
        friend bool operator==(const PlayedCue&, const PlayedCue&) = default;
    };

    void Play(std::string_view cue, std::string_view category, bool loop) override;
    void StopCategory(std::string_view category) override;
    void Stop(std::string_view cue) override;
    bool IsPlaying(std::string_view cue) const override;
    // Clamped to 0..1; NaN counts as silence.
    void SetCategoryVolume(std::string_view category, float volume) override;
    // 1 for a category never set.
    float CategoryVolume(std::string_view category) const override;

    // Every Play so far, in order.
    const std::vector<PlayedCue>& Played() const { return played; }
    // What is sounding now, in the order it started.
    const std::vector<PlayedCue>& Playing() const { return playing; }
    // Ends every cue that does not loop, as if the sounds had run out.
    void FinishNonLooped();
    // Forgets the plays so far; what is playing keeps playing.
    void Clear() { played.clear(); }

private:
    std::vector<PlayedCue> played;
    std::vector<PlayedCue> playing;
    std::map<std::string, float, std::less<>> volumes;
};

}  // namespace paigow::engine
