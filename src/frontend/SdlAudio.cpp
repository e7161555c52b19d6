/*
 * Plays cues through SDL_mixer from samples it synthesizes and keeps. A cue goes from Play through
 * ChunkFor to Start, or waits in waitingLoops until Collect finds that the worker has made it. The
 * worker touches only toMake, made and stopping, under the mutex; the chunks, volumes and channel
 * records have no lock, so the public methods must all be called from one thread. When no device
 * opens, channels stays empty and the loops over it do nothing.
 */
#include "frontend/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/Log.h"
#include "frontend/SoundSynth.h"
#include "shell/AudioNames.h"

namespace paigow::frontend {

namespace {
// Also the size of channels, so a channel number from the mixer can index it directly.
constexpr int kChannels = 32;
constexpr int kOutputChannels = 2;

// Writes each mono sample twice, left then right, as native-endian 16-bit values, so one float
// becomes four bytes. For example 0.5 gives 16383.5, rounded to 16384 in both channels, and an
// empty input gives an empty buffer.
std::vector<unsigned char> ToStereoPcm(const std::vector<float>& mono) {
    std::vector<unsigned char> bytes(mono.size() * kOutputChannels * sizeof(std::int16_t));
    for (std::size_t i = 0; i < mono.size(); ++i) {
        // A value beyond full scale would not fit 16 bits after scaling and would come out as a
        // loud click.
        const float clamped = std::clamp(mono[i], -1.0f, 1.0f);
        const auto sample = static_cast<std::int16_t>(std::lround(clamped * 32767.0f));
        for (int c = 0; c < kOutputChannels; ++c) {
            std::memcpy(
                &bytes[(i * kOutputChannels + static_cast<std::size_t>(c)) * sizeof(sample)],
                &sample, sizeof(sample));
        }
    }
    return bytes;
}
}  // namespace

void SdlAudio::ChunkDeleter::operator()(Mix_Chunk* chunk) const {
    // The samples belong to us (Mix_QuickLoad_RAW), so only the header goes.
    if (chunk != nullptr) {
        chunk->allocated = 0;
        Mix_FreeChunk(chunk);
    }
}

// Every failure undoes what was opened before it and leaves deviceOpen false, so the destructor
// has nothing left to close.
SdlAudio::SdlAudio(engine::Log& gameLog) : log(gameLog) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log.Warning(std::string("No sound: ") + SDL_GetError());
        return;
    }
    if (Mix_OpenAudio(SoundSynth::SampleRate, AUDIO_S16SYS, kOutputChannels, 1024) != 0) {
        log.Warning(std::string("No sound: ") + Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    // The mixer must play our samples as they are: same rate, format and layout.
    int rate = 0;
    Uint16 format = 0;
    int outputs = 0;
    // Opening can succeed with another spec than the one asked for. Mix_QuickLoad_RAW converts
    // nothing, so on a 48 kHz device the samples would run about 9% fast and sharp.
    Mix_QuerySpec(&rate, &format, &outputs);
    if (rate != SoundSynth::SampleRate || format != AUDIO_S16SYS || outputs != kOutputChannels) {
        log.Warning("No sound: the audio device does not take 44.1 kHz 16-bit stereo");
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    deviceOpen = true;
    Mix_AllocateChannels(kChannels);
    channels.resize(kChannels);
}

// The order matters: the worker uses members and must end first, playback must stop before the
// chunks go, and the chunks are freed while the mixer is still open. The samples in pcm outlast
// them all.
SdlAudio::~SdlAudio() {
    StopWorker();
    if (!deviceOpen) return;
    Mix_HaltChannel(-1);
    chunks.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::StopWorker() {
    if (!worker.joinable()) return;
    {
        // Set under the mutex so the worker cannot test the flag, miss the change and then sleep
        // through the notification.
        const std::lock_guard guard(mutex);
        stopping = true;
    }
    wake.notify_all();
    // Waits for the cue being synthesized to finish; those still queued are dropped.
    worker.join();
}

void SdlAudio::Work() {
    while (true) {
        std::string cue;
        {
            std::unique_lock lock(mutex);
            wake.wait(lock, [this] { return stopping || !toMake.empty(); });
            if (stopping) return;
            cue = std::move(toMake.front());
            toMake.pop_front();
        }
        // Synthesis runs without the lock, so Collect is never held up for the length of a whole
        // tune.
        std::vector<unsigned char> bytes = ToStereoPcm(SoundSynth::Synthesize(cue));
        const std::lock_guard guard(mutex);
        made.emplace_back(std::move(cue), std::move(bytes));
    }
}

// The cue must not be in chunks yet: replacing its samples would free memory that the old chunk
// still points to, and emplace would keep that old chunk. Map nodes do not move, so later cues
// leave the pointer valid.
Mix_Chunk* SdlAudio::Keep(const std::string& cue, std::vector<unsigned char> samples) {
    if (samples.empty()) {
        log.Warning("No sound for cue " + cue);
        // The null entry remembers the failure, so the warning comes once and the cue is not
        // synthesized again.
        chunks.emplace(cue, nullptr);
        return nullptr;
    }
    auto& bytes = pcm[cue] = std::move(samples);
    Mix_Chunk* chunk = Mix_QuickLoad_RAW(bytes.data(), static_cast<Uint32>(bytes.size()));
    chunks.emplace(cue, chunk);
    return chunk;
}

// May synthesize on the calling thread when the cue is new. A null result means the cue has no
// sound.
Mix_Chunk* SdlAudio::ChunkFor(std::string_view cue) {
    if (auto found = chunks.find(cue); found != chunks.end()) return found->second.get();
    return Keep(std::string(cue), ToStereoPcm(SoundSynth::Synthesize(cue)));
}

void SdlAudio::PrepareInBackground() {
    if (!deviceOpen || worker.joinable()) return;
    using shell::AudioNames;
    std::vector<std::string_view> cues(AudioNames::GameLoops.begin(), AudioNames::GameLoops.end());
    for (std::string_view cue :
         {AudioNames::SND_BUTTON1, AudioNames::SND_ADD_COINS, AudioNames::SND_NO_COINS,
          AudioNames::SND_CARD_SLIDE, AudioNames::SND_CARD_FLIP, AudioNames::SND_CHIP_PUT_MULTI,
          AudioNames::SND_CHIP_PUT_SINGLE, AudioNames::SND_CHIP_TAKE_MULTI,
          AudioNames::SND_GAME_UI_WIN, AudioNames::SND_GAME_UI_LOSE,
          AudioNames::VOICE_PLACE_YOUR_BETS, AudioNames::SND_COIN_COUNTUP_LOOP})
        cues.push_back(cue);
    // Filled without the lock because the worker does not exist yet; it must start after this
    // loop.
    for (std::string_view cue : cues) {
        toMake.emplace_back(cue);
        inBackground.emplace(cue);
    }
    worker = std::thread([this] { Work(); });
}

void SdlAudio::Collect() {
    std::vector<std::pair<std::string, std::vector<unsigned char>>> taken;
    {
        // The lock covers just the swap; the chunks are built after it is released.
        const std::lock_guard guard(mutex);
        taken.swap(made);
    }
    for (auto& [cue, samples] : taken) {
        inBackground.erase(cue);
        // Made on the spot meanwhile: that one is already playing.
        if (!chunks.contains(cue)) Keep(cue, std::move(samples));
    }
    std::vector<Voice> waiting;
    // Emptied first, because loops that must wait longer are pushed back while this list is being
    // walked.
    waiting.swap(waitingLoops);
    for (Voice& voice : waiting) {
        if (inBackground.contains(voice.cue)) {
            waitingLoops.push_back(std::move(voice));
        } else if (Mix_Chunk* chunk = ChunkFor(voice.cue)) {
            Start(chunk, voice);
        }
    }
}

// Maps 0..1 to the mixer's 0..128, so 0.5 becomes 64.
int SdlAudio::ChannelVolume(std::string_view category) const {
    return static_cast<int>(std::lround(CategoryVolume(category) * MIX_MAX_VOLUME));
}

// A channel's Voice stays after its sound ends, so a match on cue or category counts as playing
// only together with this test.
bool SdlAudio::ChannelBusy(int channel) const {
    return Mix_Playing(channel) != 0;
}

void SdlAudio::Play(std::string_view cue, std::string_view category, bool loop) {
    if (!deviceOpen) {
        if (loop) silentLoops.push_back({std::string(cue), std::string(category), true});
        return;
    }
    const Voice voice{std::string(cue), std::string(category), loop};
    // Music is long to make: a loop the worker is making waits for it; a
    // short sound cannot wait and is quick to make.
    if (loop && !chunks.contains(cue) && inBackground.contains(cue)) {
        waitingLoops.push_back(voice);
        return;
    }
    if (Mix_Chunk* chunk = ChunkFor(cue)) Start(chunk, voice);
}

void SdlAudio::Start(Mix_Chunk* chunk, const Voice& voice) {
    const int channel = Mix_PlayChannel(-1, chunk, voice.loop ? -1 : 0);
    if (channel < 0 || channel >= kChannels) {
        // Every channel is busy: a short sound is dropped rather than cutting another off.
        return;
    }
    // A mixer channel keeps the volume of its previous sound, so it is set anew for each one.
    Mix_Volume(channel, ChannelVolume(voice.category));
    channels[static_cast<std::size_t>(channel)] = voice;
}

void SdlAudio::StopCategory(std::string_view category) {
    std::erase_if(silentLoops, [&](const Voice& v) { return v.category == category; });
    // Without this a loop stopped while still being made would start at a later Collect.
    std::erase_if(waitingLoops, [&](const Voice& v) { return v.category == category; });
    for (int c = 0; c < static_cast<int>(channels.size()); ++c) {
        if (channels[static_cast<std::size_t>(c)].category == category && ChannelBusy(c))
            Mix_HaltChannel(c);
    }
}

void SdlAudio::Stop(std::string_view cue) {
    std::erase_if(silentLoops, [&](const Voice& v) { return v.cue == cue; });
    std::erase_if(waitingLoops, [&](const Voice& v) { return v.cue == cue; });
    for (int c = 0; c < static_cast<int>(channels.size()); ++c) {
        if (channels[static_cast<std::size_t>(c)].cue == cue && ChannelBusy(c)) Mix_HaltChannel(c);
    }
}

bool SdlAudio::IsPlaying(std::string_view cue) const {
    const auto named = [&](const Voice& v) { return v.cue == cue; };
    if (std::any_of(silentLoops.begin(), silentLoops.end(), named) ||
        std::any_of(waitingLoops.begin(), waitingLoops.end(), named))
        return true;
    for (int c = 0; c < static_cast<int>(channels.size()); ++c) {
        if (channels[static_cast<std::size_t>(c)].cue == cue && ChannelBusy(c)) return true;
    }
    return false;
}

void SdlAudio::SetCategoryVolume(std::string_view category, float volume) {
    // std::clamp would let a NaN through, and rounding it to a channel volume has no defined
    // result.
    const float clamped = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
    volumes[std::string(category)] = clamped;
    for (int c = 0; c < static_cast<int>(channels.size()); ++c) {
        if (channels[static_cast<std::size_t>(c)].category == category)
            Mix_Volume(c, ChannelVolume(category));
    }
}

// A category that was never set plays at full volume.
float SdlAudio::CategoryVolume(std::string_view category) const {
    const auto found = volumes.find(category);
    return found == volumes.end() ? 1.0f : found->second;
}

}  // namespace paigow::frontend
