/*
 * Play writes each cue to two lists, a history and the cues now sounding; stopping trims only the
 * second, so the history still shows stopped cues. Volumes are kept apart and change neither list.
 */
#include "engine/RecordingAudio.h"

#include <algorithm>
#include <cmath>

namespace paigow::engine {

void RecordingAudio::Play(std::string_view cue, std::string_view category, bool loop) {
    PlayedCue entry{std::string(cue), std::string(category), loop};
    played.push_back(entry);
    // Moved only after the copy into played, since the move may empty entry's strings.
    playing.push_back(std::move(entry));
}

void RecordingAudio::StopCategory(std::string_view category) {
    std::erase_if(playing, [category](const PlayedCue& c) { return c.category == category; });
}

void RecordingAudio::Stop(std::string_view cue) {
    // A cue played twice has two entries here, and one Stop removes both.
    std::erase_if(playing, [cue](const PlayedCue& c) { return c.cue == cue; });
}

bool RecordingAudio::IsPlaying(std::string_view cue) const {
    return std::any_of(playing.begin(), playing.end(),
                       [cue](const PlayedCue& c) { return c.cue == cue; });
}

void RecordingAudio::SetCategoryVolume(std::string_view category, float volume) {
    // NaN is tested first because its comparisons are all false, so clamp could let it through;
    // 1.5 becomes 1.
    const float level = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
    auto it = volumes.find(category);
    if (it == volumes.end()) {
        volumes.emplace(std::string(category), level);
    } else {
        it->second = level;
    }
}

float RecordingAudio::CategoryVolume(std::string_view category) const {
    auto it = volumes.find(category);
    return it == volumes.end() ? 1.0f : it->second;
}

void RecordingAudio::FinishNonLooped() {
    std::erase_if(playing, [](const PlayedCue& c) { return !c.loop; });
}

}  // namespace paigow::engine
