#pragma once

#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/Audio.h"

struct Mix_Chunk;

namespace paigow::engine {
class Log;
}

namespace paigow::frontend {

// The game's sounds through SDL_mixer: every cue is synthesized (SoundSynth)
// once and kept. PrepareInBackground makes the music and effects on a worker
// thread at start-up, which Collect picks up between frames; a loop asked for
// before it is made starts once it is there (and counts as playing until
// then), a short sound is made on the spot. Each playing cue remembers its
// category, so a category's volume and stop reach exactly its sounds. When no
// audio device can be opened the game runs silent: plays are accepted, loops
// count as playing until stopped, and the volumes are still kept.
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

    // Makes the music and the table's sounds on a worker thread, the music first.
    void PrepareInBackground();
    // Takes what the worker has made; starts the loops that were waiting for it.
    void Collect();
    bool HasDevice() const { return deviceOpen; }
    // Whether the cue's sound has been made and collected.
    bool IsMade(std::string_view cue) const { return chunks.contains(cue); }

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
    // samples: 16-bit stereo PCM, as the mixer plays it.
    Mix_Chunk* Keep(const std::string& cue, std::vector<unsigned char> samples);
    void Start(Mix_Chunk* chunk, const Voice& voice);
    int ChannelVolume(std::string_view category) const;
    bool ChannelBusy(int channel) const;
    void Work();
    void StopWorker();

    engine::Log& log;
    bool deviceOpen = false;
    // Samples and chunk headers; a chunk points into its samples.
    std::map<std::string, std::vector<unsigned char>, std::less<>> pcm;
    std::map<std::string, std::unique_ptr<Mix_Chunk, ChunkDeleter>, std::less<>> chunks;
    std::map<std::string, float, std::less<>> volumes;
    // What each mixer channel was last asked to play.
    std::vector<Voice> channels;
    // Silent mode: the loops that would be sounding; with a device, the
    // loops waiting for the worker to make them.
    std::vector<Voice> silentLoops;
    std::vector<Voice> waitingLoops;

    // Between the threads: the cues still to make and those made.
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::string> toMake;
    std::vector<std::pair<std::string, std::vector<unsigned char>>> made;
    // Asked of the worker and not yet collected.
    std::set<std::string, std::less<>> inBackground;
    bool stopping = false;
    std::thread worker;
};

}  // namespace paigow::frontend
