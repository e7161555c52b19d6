#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Audio.h"

struct Mix_Chunk;

namespace paigow::engine {
class Log;
}

namespace paigow::frontend {

// The game's sounds through SDL_mixer: every cue is synthesized the first time
// it plays (SoundSynth) and kept. Each playing cue remembers its category, so
// a category's volume and stop reach exactly its sounds. When no audio device
// can be opened the game runs silent: plays are accepted, loops count as
// playing until stopped, and the volumes are still kept.
class SdlAudio final : public engine::Audio {
public:
    explicit SdlAudio(engine::Log& log);
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    void Play(std::string_view cue, std::string_view category, bool loop) override;
    void StopCategory(std::string_view category) override;
    void Stop(std::string_view cue) override;
    bool IsPlaying(std::string_view cue) const override;
    void SetCategoryVolume(std::string_view category, float volume) override;
    float CategoryVolume(std::string_view category) const override;

    // Makes the short sounds now, so the first deal does not wait for them.
    void PreloadEffects();
    bool HasDevice() const { return deviceOpen; }

private:
    struct ChunkDeleter {
        void operator()(Mix_Chunk* chunk) const;
    };
    struct Voice {
        std::string cue;
        std::string category;
        bool loop = false;
    };

    Mix_Chunk* ChunkFor(std::string_view cue);
    int ChannelVolume(std::string_view category) const;
    bool ChannelBusy(int channel) const;

    engine::Log& log;
    bool deviceOpen = false;
    // Samples and chunk headers; a chunk points into its samples.
    std::map<std::string, std::vector<unsigned char>, std::less<>> pcm;
    std::map<std::string, std::unique_ptr<Mix_Chunk, ChunkDeleter>, std::less<>> chunks;
    std::map<std::string, float, std::less<>> volumes;
    // What each mixer channel was last asked to play.
    std::vector<Voice> channels;
    // Silent mode: the loops that would be sounding.
    std::vector<Voice> silentLoops;
};

}  // namespace paigow::frontend
