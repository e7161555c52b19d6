/*
 * Builds each sound from scratch as mono samples at SampleRate. Synthesize seeds a Noise with the
 * cue's name and picks a recipe, which mixes notes and hisses into a Track; Finish then scales the
 * sum to a chosen peak. Looping sounds use a wrapping Track, so tails that pass the end ring on at
 * the start. Nothing mutable outlives a call, so the same cue gives the same samples and SdlAudio
 * can call from its worker and its own thread at once.
 */
#include "frontend/SoundSynth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "shell/AudioNames.h"

namespace paigow::frontend {

namespace {

using shell::AudioNames;

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
constexpr float kRate = static_cast<float>(SoundSynth::SampleRate);

enum class Wave { Sine, Triangle, Square, Saw };

// The phase counts cycles, not radians, and just its fraction matters: 2.25 is a quarter through a
// wave, where the sine is at 1. The square swings to 0.6 only, which gives it an RMS of 0.6, near
// a sine's 0.71.
float Oscillator(Wave wave, float phase) {
    const float cycle = phase - std::floor(phase);
    switch (wave) {
        case Wave::Sine:
            return std::sin(kTwoPi * cycle);
        case Wave::Triangle:
            return 4.0f * std::fabs(cycle - 0.5f) - 1.0f;
        case Wave::Square:
            return cycle < 0.5f ? 0.6f : -0.6f;
        case Wave::Saw:
            return 2.0f * cycle - 1.0f;
    }
    return 0;
}

// Twelve steps double the frequency: 1046.5 Hz raised by 12 is 2093 Hz. Negative steps go down.
float Semitones(float base, float steps) {
    return base * std::pow(2.0f, steps / 12.0f);
}

// Repeatable noise: every cue gets its own, the same on every run.
class Noise {
public:
    explicit Noise(std::string_view seedText) {
        // Mixes in one byte at a time, so the order of the letters counts. The cast keeps the
        // result the same whether char is signed or not.
        for (char c : seedText) state = (state ^ static_cast<unsigned char>(c)) * 1099511628211ull;
        // Zero is a fixed point of the shifts in Next, which would then return -1 for ever.
        if (state == 0) state = 1;
    }
    float Next() {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        // The top 24 bits fit a float exactly; dividing by 2^23 and subtracting 1 gives -1 up to
        // just below 1.
        return static_cast<float>(state >> 40) / static_cast<float>(1ull << 23) - 1.0f;
    }

private:
    std::uint64_t state = 14695981039346656037ull;
};

// A mono buffer that notes are mixed into; with wrap set, what runs past the
// end continues at the start, so a loop has no seam.
class Track {
public:
    Track(float seconds, bool wrapAround)
        : samples(static_cast<std::size_t>(seconds * kRate)), wrap(wrapAround) {}

    void Add(std::size_t index, float value) {
        // In a wrapping track of 1000 samples, index 1003 lands on 3; in a plain one it is
        // dropped. A wrapping track needs at least one sample, as the modulo has no meaning for
        // zero.
        if (index >= samples.size()) {
            if (!wrap) return;
            index %= samples.size();
        }
        samples[index] += value;
    }

    // A note with a quick attack and an exponential fade; decay is the time
    // to fall to about a third.
    void Tone(float start, float length, float frequency, float amplitude, Wave wave = Wave::Sine,
              float decay = 0.2f, float attack = 0.004f, float glideTo = 0) {
        // The start must not be negative, since it becomes an unsigned index. A note may be longer
        // than what is left of the track; Add deals with the excess.
        const auto first = static_cast<std::size_t>(start * kRate);
        const auto count = static_cast<std::size_t>(length * kRate);
        float phase = 0;
        for (std::size_t i = 0; i < count; ++i) {
            const float t = static_cast<float>(i) / kRate;
            const float progress = static_cast<float>(i) / static_cast<float>(count);
            // The glide is linear in hertz: from 400 to 1600 the halfway point is 1000. Zero means
            // no glide.
            const float f = glideTo > 0 ? frequency + (glideTo - frequency) * progress : frequency;
            // Adding up the phase step by step keeps the wave continuous while the frequency
            // moves; working it out from f times t would bend the pitch wrongly.
            phase += f / kRate;
            const float rise = std::min(1.0f, t / attack);
            // The last few milliseconds fade to nothing so no note clicks.
            const float tail = std::min(1.0f, (length - t) / 0.005f);
            Add(first + i,
                amplitude * rise * tail * std::exp(-t / decay) * Oscillator(wave, phase));
        }
    }

    // Noise through a one-pole low-pass (brightness 0..1), shaped by an
    // envelope that rises for attack seconds and then fades with decay.
    void Hiss(Noise& noise, float start, float length, float amplitude, float brightness,
              float attack, float decay) {
        const auto first = static_cast<std::size_t>(start * kRate);
        const auto count = static_cast<std::size_t>(length * kRate);
        // The filter starts from silence on each call, but the noise carries on from the last one,
        // so the order of the hisses in a recipe changes how they sound.
        float low = 0;
        for (std::size_t i = 0; i < count; ++i) {
            const float t = static_cast<float>(i) / kRate;
            // Moves part of the way to the new noise value. Brightness 1 passes the noise
            // unchanged, smaller values dull it, and 0 gives silence.
            low += brightness * (noise.Next() - low);
            // Both halves meet at 1 when t reaches attack, so the level does not jump. An attack
            // of 0 goes straight to the fade.
            const float envelope = t < attack ? t / attack : std::exp(-(t - attack) / decay);
            const float tail = std::min(1.0f, (length - t) / 0.005f);
            Add(first + i, amplitude * envelope * tail * low);
        }
    }

    // A vowel-like buzz: a pulse at the pitch with two formant resonances,
    // standing in for the dealer's voice.
    void Syllable(float start, float length, float pitch, float pitchEnd, float formant1,
                  float formant2, float amplitude) {
        const auto first = static_cast<std::size_t>(start * kRate);
        const auto count = static_cast<std::size_t>(length * kRate);
        float phase = 0;
        for (std::size_t i = 0; i < count; ++i) {
            const float progress = static_cast<float>(i) / static_cast<float>(count);
            const float f = pitch + (pitchEnd - pitch) * progress;
            phase += f / kRate;
            float value = 0;
            // Harmonics near the formants carry the vowel.
            for (int h = 1; h <= 24; ++h) {
                // With a pitch of 190 and a first formant of 600, the third harmonic at 570 gets a
                // weight near 0.97 from it, while the sixth at 1140 gets almost nothing. The small
                // 1/h term keeps a trace of every harmonic.
                const float hf = f * static_cast<float>(h);
                const float near1 = std::exp(-std::pow((hf - formant1) / 160.0f, 2.0f));
                const float near2 = 0.6f * std::exp(-std::pow((hf - formant2) / 220.0f, 2.0f));
                value += (near1 + near2 + 0.04f / static_cast<float>(h)) *
                         std::sin(kTwoPi * phase * static_cast<float>(h));
            }
            // Half a sine wave: silent at both ends and full in the middle, so a syllable needs no
            // separate attack or tail.
            const float envelope = std::sin(std::numbers::pi_v<float> * progress);
            Add(first + i, amplitude * envelope * value * 0.5f);
        }
    }

    // Scales the loudest sample to peak, so amplitudes within a recipe set only the balance
    // between its parts. A loudest value of 1.6 with peak 0.6 gives a gain of 0.375. Silence is
    // left alone to avoid dividing by zero. The buffer is moved out, so this must be the last call
    // on a track.
    std::vector<float> Finish(float peak) {
        float loudest = 0;
        for (float s : samples) loudest = std::max(loudest, std::fabs(s));
        if (loudest > 0) {
            const float gain = peak / loudest;
            for (float& s : samples) s *= gain;
        }
        return std::move(samples);
    }

private:
    std::vector<float> samples;
    bool wrap;
};

// A bell-like ping: a tone with an inharmonic partial.
void Ping(Track& track, float start, float frequency, float amplitude, float decay = 0.12f) {
    // After four decay times the tone is down to about 2%, so ending it there is hardly heard. The
    // upper partial dies twice as fast, which leaves a purer ring.
    track.Tone(start, decay * 4, frequency, amplitude, Wave::Sine, decay);
    track.Tone(start, decay * 2, frequency * 2.76f, amplitude * 0.35f, Wave::Sine, decay * 0.5f);
}

// A clay chip landing on felt or on another chip.
void ChipClack(Track& track, Noise& noise, float start, float pitch, float amplitude) {
    // A 20 ms burst of noise makes the impact, and two short tones make the body. Their ratio of
    // 1.47 is not harmonic, so they sound like a hard object rather than a note.
    track.Hiss(noise, start, 0.02f, amplitude * 0.8f, 0.7f, 0.001f, 0.004f);
    track.Tone(start, 0.08f, pitch, amplitude * 0.7f, Wave::Sine, 0.018f, 0.001f);
    track.Tone(start, 0.06f, pitch * 1.47f, amplitude * 0.4f, Wave::Sine, 0.012f, 0.001f);
}

std::vector<float> Button() {
    Track t(0.09f, false);
    t.Tone(0, 0.09f, 1480, 1.0f, Wave::Triangle, 0.02f, 0.001f);
    t.Tone(0, 0.06f, 740, 0.4f, Wave::Sine, 0.015f, 0.001f);
    return t.Finish(0.6f);
}

std::vector<float> AddCoins() {
    Track t(0.6f, false);
    const std::array<float, 4> notes{1319, 1568, 2093, 2637};
    // The pings overlap, starting 60 ms apart. The last would ring until 0.66 s; the track ends at
    // 0.6 s, when it has faded to about 3%.
    for (std::size_t i = 0; i < notes.size(); ++i)
        Ping(t, 0.06f * static_cast<float>(i), notes[i], 1.0f);
    return t.Finish(0.7f);
}

std::vector<float> NoCoins() {
    Track t(0.5f, false);
    // Two buzzing notes, the second lower, with 20 ms of silence between them.
    t.Tone(0, 0.18f, 233, 1.0f, Wave::Square, 0.3f);
    t.Tone(0.2f, 0.3f, 175, 1.0f, Wave::Square, 0.25f);
    return t.Finish(0.5f);
}

std::vector<float> CardSlide(Noise& noise) {
    Track t(0.2f, false);
    // Dull noise swells for 50 ms and then fades, where the flip below is brighter and almost
    // immediate.
    t.Hiss(noise, 0, 0.2f, 1.0f, 0.35f, 0.05f, 0.06f);
    return t.Finish(0.45f);
}

std::vector<float> CardFlip(Noise& noise) {
    Track t(0.08f, false);
    t.Hiss(noise, 0, 0.08f, 1.0f, 0.8f, 0.003f, 0.015f);
    t.Tone(0, 0.03f, 2400, 0.3f, Wave::Sine, 0.006f, 0.001f);
    return t.Finish(0.5f);
}

std::vector<float> ChipPutSingle(Noise& noise) {
    Track t(0.12f, false);
    ChipClack(t, noise, 0, 3100, 1.0f);
    return t.Finish(0.65f);
}

std::vector<float> ChipPutMulti(Noise& noise) {
    Track t(0.3f, false);
    const std::array<float, 4> at{0, 0.045f, 0.085f, 0.14f};
    // Each chip lands a little higher and softer: the pitch goes from 2900 to 3440 and the
    // amplitude from 1 to 0.64, at uneven times.
    for (std::size_t i = 0; i < at.size(); ++i)
        ChipClack(t, noise, at[i], 2900 + 180 * static_cast<float>(i),
                  1.0f - 0.12f * static_cast<float>(i));
    return t.Finish(0.65f);
}

std::vector<float> ChipTakeMulti(Noise& noise) {
    Track t(0.45f, false);
    t.Hiss(noise, 0, 0.4f, 0.5f, 0.3f, 0.1f, 0.1f);
    // Six clacks fall from 3400 to 2800 Hz and fade from 0.9 to 0.4, over a hiss that peaks at 0.1
    // s.
    for (int i = 0; i < 6; ++i) {
        const float f = static_cast<float>(i);
        ChipClack(t, noise, 0.05f * f, 3400 - 120 * f, 0.9f - 0.1f * f);
    }
    return t.Finish(0.6f);
}

std::vector<float> Win() {
    Track t(0.9f, false);
    const std::array<float, 4> notes{523.25f, 659.25f, 783.99f, 1046.5f};
    for (std::size_t i = 0; i < notes.size(); ++i) {
        // The last note is held for 0.6 s from 0.27 s, which just fits the 0.9 s track.
        const bool last = i + 1 == notes.size();
        t.Tone(0.09f * static_cast<float>(i), last ? 0.6f : 0.25f, notes[i], 1.0f, Wave::Triangle,
               last ? 0.3f : 0.12f);
    }
    return t.Finish(0.6f);
}

std::vector<float> Lose() {
    Track t(0.9f, false);
    const std::array<float, 3> notes{392.0f, 311.13f, 261.63f};
    for (std::size_t i = 0; i < notes.size(); ++i) {
        t.Tone(0.16f * static_cast<float>(i), 0.4f, notes[i], 1.0f, Wave::Triangle, 0.2f);
    }
    return t.Finish(0.5f);
}

std::vector<float> BigWin() {
    Track t(1.8f, false);
    const std::array<std::array<float, 3>, 4> chords{{
        {523.25f, 659.25f, 783.99f},
        {698.46f, 880.0f, 1046.5f},
        {783.99f, 987.77f, 1174.66f},
        {1046.5f, 1318.5f, 1567.98f},
    }};
    for (std::size_t c = 0; c < chords.size(); ++c) {
        const float start = 0.22f * static_cast<float>(c);
        const bool last = c + 1 == chords.size();
        for (float note : chords[c]) {
            // Each chord note is a saw with a triangle an octave below it. The final chord starts
            // at 0.66 s and ends at 1.76 s, inside the 1.8 s track.
            t.Tone(start, last ? 1.1f : 0.3f, note, 0.6f, Wave::Saw, last ? 0.5f : 0.15f, 0.01f);
            t.Tone(start, last ? 1.1f : 0.3f, note * 0.5f, 0.3f, Wave::Triangle, 0.4f, 0.01f);
        }
    }
    return t.Finish(0.7f);
}

std::vector<float> Sparkle(Noise& noise) {
    Track t(0.9f, false);
    for (int i = 0; i < 9; ++i) {
        // Noise of -1..1 becomes a whole number of semitones from 0 to 16, so pitches lie between
        // 1568 and about 3951 Hz. As the seed is the cue's name, the tune is the same each time.
        const float pitch = Semitones(1568, std::round((noise.Next() + 1) * 8));
        Ping(t, 0.065f * static_cast<float>(i), pitch, 0.8f, 0.08f);
    }
    return t.Finish(0.6f);
}

std::vector<float> LevelUp() {
    Track t(0.9f, false);
    t.Tone(0, 0.45f, 400, 0.8f, Wave::Triangle, 1.0f, 0.01f, 1600);
    // Rings at the moment the upward sweep ends.
    Ping(t, 0.45f, 2093, 1.0f, 0.1f);
    return t.Finish(0.6f);
}

struct Sound {
    float pitch;
    float pitchEnd;
    float formant1;
    float formant2;
};

// A few spoken-sounding syllables with the rhythm and melody of the phrase.
std::vector<float> Voice(std::initializer_list<Sound> syllables, float gap) {
    // Room for 0.05 s before the first syllable and 0.1 s after the last gap. Three syllables with
    // a gap of 0.04 make 0.87 s.
    float length = 0.15f;
    for (std::size_t i = 0; i < syllables.size(); ++i) length += 0.2f + gap;
    Track t(length, false);
    float at = 0.05f;
    for (const Sound& s : syllables) {
        t.Syllable(at, 0.2f, s.pitch, s.pitchEnd, s.formant1, s.formant2, 1.0f);
        at += 0.2f + gap;
    }
    return t.Finish(0.6f);
}

std::vector<float> CoinCountUp(int step) {
    // The steps of a major scale up to the octave, in semitones. The step is not checked, so it
    // must be 0 to 7; step 7 gives 2093 Hz.
    static constexpr std::array<float, 8> kScale{0, 2, 4, 5, 7, 9, 11, 12};
    Track t(0.16f, false);
    Ping(t, 0, Semitones(1046.5f, kScale[static_cast<std::size_t>(step)]), 1.0f, 0.035f);
    return t.Finish(0.5f);
}

std::vector<float> CountUpLoop() {
    Track t(0.64f, true);
    // Eight pings 0.08 s apart fill the 0.64 s exactly, so the beat stays even across the seam.
    // Each rings for 0.12 s, so the last one's final 0.04 s wraps to the start.
    for (int i = 0; i < 8; ++i)
        Ping(t, 0.08f * static_cast<float>(i), i % 2 == 0 ? 1760 : 2093, 1.0f, 0.03f);
    return t.Finish(0.45f);
}

std::vector<float> Fireworks(Noise& noise) {
    Track t(1.6f, true);
    // A whistle climbs for half a second, the burst follows at 0.5 s, and the crackles come after
    // it.
    t.Tone(0, 0.5f, 900, 0.25f, Wave::Sine, 1.0f, 0.05f, 2400);
    t.Hiss(noise, 0.5f, 0.5f, 1.0f, 0.5f, 0.004f, 0.12f);
    for (int i = 0; i < 14; ++i) {
        // The noise shifts each crackle by up to 20 ms either way, so they do not tick evenly. The
        // latest still ends well before the loop does.
        const float at = 0.6f + 0.06f * static_cast<float>(i) + 0.02f * noise.Next();
        t.Hiss(noise, at, 0.02f, 0.5f, 0.9f, 0.001f, 0.005f);
    }
    return t.Finish(0.5f);
}

// What sets one piece of music apart from another; roots and thirds are read together, one pair
// for each bar.
struct Tune {
    float tonic;
    float bpm;
    // Scale steps (semitones from the tonic) of each bar's chord root.
    std::array<float, 4> roots;
    // Major (4) or minor (3) third of each chord.
    std::array<float, 4> thirds;
    Wave lead;
};

// Four bars of soft pads, a bass and a light arpeggio, made to loop.
std::vector<float> Music(const Tune& tune) {
    // At 84 beats a minute a beat lasts about 0.71 s, a bar 2.86 s and the whole loop 11.4 s.
    const float beat = 60.0f / tune.bpm;
    const float bar = beat * 4;
    Track t(bar * 4, true);
    for (std::size_t b = 0; b < 4; ++b) {
        const float start = bar * static_cast<float>(b);
        // The root is counted from the tonic, but the third and fifth from the root. A tonic of
        // 293.66 with a root of 8 gives about 466 Hz, and a third of 4 lies above that.
        const float root = Semitones(tune.tonic, tune.roots[b]);
        const std::array<float, 3> chord{root, Semitones(root, tune.thirds[b]), Semitones(root, 7)};
        for (float note : chord) {
            // Two slightly detuned voices make the pad shimmer.
            t.Tone(start, bar + 0.3f, note, 0.18f, Wave::Sine, 3.0f, 0.25f);
            // At 220 Hz this voice sits at 220.88, so the two beat against each other a little
            // less than once a second. Both outlast the bar by 0.3 s to blend into the next, and
            // from the last bar into the first.
            t.Tone(start, bar + 0.3f, note * 1.004f, 0.12f, Wave::Triangle, 3.0f, 0.3f);
        }
        // The bass plays the root an octave down, twice a bar, the second time slightly softer.
        t.Tone(start, beat * 2, root * 0.5f, 0.35f, Wave::Sine, 0.8f, 0.02f);
        t.Tone(start + beat * 2, beat * 2, root * 0.5f, 0.3f, Wave::Sine, 0.8f, 0.02f);
        // Eight half-beat notes cycle through root, third and fifth without restarting at the
        // middle, where they jump up an octave: steps 0 to 3 use chord notes 0, 1, 2, 0 and steps
        // 4 to 7 use 1, 2, 0, 1. Each lasts 0.9 of a beat, so it overlaps the next.
        for (int step = 0; step < 8; ++step) {
            const float note =
                chord[static_cast<std::size_t>(step % 3)] * (step >= 4 ? 2.0f : 1.0f);
            t.Tone(start + beat * 0.5f * static_cast<float>(step), beat * 0.9f, note * 2.0f, 0.08f,
                   tune.lead, 0.25f, 0.01f);
        }
    }
    return t.Finish(0.22f);
}

}  // namespace

bool SoundSynth::IsMusic(std::string_view cue) {
    return std::find(AudioNames::GameLoops.begin(), AudioNames::GameLoops.end(), cue) !=
           AudioNames::GameLoops.end();
}

// Compares the cue with each known name in turn. An unknown cue gives an empty vector, which
// SdlAudio logs and remembers as having no sound.
std::vector<float> SoundSynth::Synthesize(std::string_view cue) {
    Noise noise(cue);
    if (cue == AudioNames::SND_BUTTON1) return Button();
    if (cue == AudioNames::SND_ADD_COINS) return AddCoins();
    if (cue == AudioNames::SND_NO_COINS) return NoCoins();
    if (cue == AudioNames::SND_CARD_SLIDE) return CardSlide(noise);
    if (cue == AudioNames::SND_CARD_FLIP) return CardFlip(noise);
    if (cue == AudioNames::SND_CHIP_PUT_SINGLE) return ChipPutSingle(noise);
    if (cue == AudioNames::SND_CHIP_PUT_MULTI) return ChipPutMulti(noise);
    if (cue == AudioNames::SND_CHIP_TAKE_MULTI) return ChipTakeMulti(noise);
    if (cue == AudioNames::SND_GAME_UI_WIN) return Win();
    if (cue == AudioNames::SND_GAME_UI_LOSE) return Lose();
    if (cue == AudioNames::SND_BIG_WIN) return BigWin();
    if (cue == AudioNames::SND_PAIRPLUS_ANTE_BONUS) return Sparkle(noise);
    if (cue == AudioNames::SND_LEVEL_UP) return LevelUp();
    if (cue == AudioNames::VOICE_PLACE_YOUR_BETS)
        return Voice({{190, 180, 600, 1900}, {180, 170, 400, 2000}, {200, 150, 550, 1800}}, 0.04f);
    if (cue == AudioNames::VOICE_PLAY_OR_FOLD)
        return Voice({{180, 200, 550, 1900}, {170, 160, 500, 900}, {190, 140, 450, 850}}, 0.07f);
    if (cue == AudioNames::VOICE_GREAT_JOB_YOUVE_WON)
        return Voice({{210, 200, 500, 1900},
                      {200, 190, 650, 1100},
                      {190, 190, 300, 2200},
                      {230, 160, 550, 900}},
                     0.03f);
    // The position in the list is the scale step, so the list must hold no more than the eight
    // steps CoinCountUp knows.
    for (std::size_t i = 0; i < AudioNames::CoinCountUps.size(); ++i) {
        if (cue == AudioNames::CoinCountUps[i]) return CoinCountUp(static_cast<int>(i));
    }
    if (cue == AudioNames::SND_COIN_COUNTUP_LOOP) return CountUpLoop();
    if (cue == AudioNames::SND_FIREWORKS_LOOP) return Fireworks(noise);
    // Roots 0, 9, 5, 7 with thirds 4, 3, 4, 4 on a tonic of C give C major, A minor, F major and G
    // major. The other tunes are read the same way.
    if (cue == AudioNames::SND_GAME_LOOP_BASE)
        return Music({261.63f, 84, {0, 9, 5, 7}, {4, 3, 4, 4}, Wave::Triangle});
    if (cue == AudioNames::SND_GAME_LOOP_MACAU)
        return Music({293.66f, 76, {0, 8, 3, 10}, {3, 4, 4, 4}, Wave::Sine});
    if (cue == AudioNames::SND_GAME_LOOP_ATLANTIC_CITY)
        return Music({246.94f, 92, {0, 5, 7, 5}, {4, 4, 4, 4}, Wave::Triangle});
    if (cue == AudioNames::SND_GAME_LOOP_MONACO)
        return Music({220.0f, 70, {0, 5, 10, 7}, {3, 3, 4, 4}, Wave::Sine});
    if (cue == AudioNames::SND_GAME_LOOP_LAS_VEGAS)
        return Music({277.18f, 100, {0, 5, 9, 7}, {4, 4, 3, 4}, Wave::Square});
    return {};
}

}  // namespace paigow::frontend
