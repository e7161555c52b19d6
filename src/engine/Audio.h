#pragma once

#include <string>
#include <string_view>

namespace paigow::engine {

// Sound playback by cue name. Categories ("SFX", "Music") have their own
// volume and can be stopped as a whole.
class Audio {
public:
    virtual ~Audio() = default;
    virtual void Play(std::string_view cue, std::string_view category, bool loop) = 0;
    virtual void StopCategory(std::string_view category) = 0;
    virtual void Stop(std::string_view cue) = 0;
    virtual bool IsPlaying(std::string_view cue) const = 0;
    // Volume 0..1.
    virtual void SetCategoryVolume(std::string_view category, float volume) = 0;
    virtual float CategoryVolume(std::string_view category) const = 0;
};

}  // namespace paigow::engine
