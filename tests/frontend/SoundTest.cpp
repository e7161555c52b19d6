/*
 * Checks sound in two layers: the samples synthesised for each cue, and their playback through
 * SDL. The synthesis checks need no device and work on plain float vectors, looking at loudness,
 * length, distinctness and the seam of loops. The playback checks share a fixture that owns an
 * audio object on SDL's dummy driver and a log sink, and they ask IsPlaying after each command.
 * Music made in the background also needs Collect to be called repeatedly before its state is
 * checked.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "frontend/SdlAudio.h"
#include "frontend/SoundSynth.h"
#include "shell/AudioNames.h"

namespace paigow::frontend {
namespace {

using shell::AudioNames;

// Single cues are listed by hand, so a new one must be added here to be tested, while the two
// arrays bring in their own entries. No cue may appear twice: synthesis is repeatable, so the
// second copy would fail the check that sounds differ.
std::vector<std::string_view> EveryCue() {
    std::vector<std::string_view> cues{
        AudioNames::SND_BUTTON1,         AudioNames::SND_ADD_COINS,
        AudioNames::SND_NO_COINS,        AudioNames::SND_CARD_SLIDE,
        AudioNames::SND_CARD_FLIP,       AudioNames::SND_CHIP_PUT_MULTI,
        AudioNames::SND_CHIP_PUT_SINGLE, AudioNames::SND_CHIP_TAKE_MULTI,
        AudioNames::SND_GAME_UI_WIN,     AudioNames::SND_GAME_UI_LOSE,
        AudioNames::SND_BIG_WIN,         AudioNames::SND_PAIRPLUS_ANTE_BONUS,
        AudioNames::SND_LEVEL_UP,        AudioNames::VOICE_PLACE_YOUR_BETS,
        AudioNames::VOICE_PLAY_OR_FOLD,  AudioNames::VOICE_GREAT_JOB_YOUVE_WON,
        AudioNames::SND_FIREWORKS_LOOP,  AudioNames::SND_COIN_COUNTUP_LOOP,
    };
    cues.insert(cues.end(), AudioNames::CoinCountUps.begin(), AudioNames::CoinCountUps.end());
    cues.insert(cues.end(), AudioNames::GameLoops.begin(), AudioNames::GameLoops.end());
    return cues;
}

float Seconds(const std::vector<float>& samples) {
    // The cast comes before the division, so fractions of a second survive: half of SampleRate
    // samples give 0.5.
    return static_cast<float>(samples.size()) / SoundSynth::SampleRate;
}

TEST(SoundSynthTest, EveryCueHasItsOwnAudibleSound) {
    std::vector<std::vector<float>> made;
    for (std::string_view cue : EveryCue()) {
        SCOPED_TRACE(std::string(cue));
        std::vector<float> samples = SoundSynth::Synthesize(cue);
        ASSERT_FALSE(samples.empty());
        float peak = 0;
        for (float s : samples) {
            // This has to come before the maximum is taken, because std::max(peak, NaN) returns
            // peak and the bad sample would go unnoticed.
            ASSERT_TRUE(std::isfinite(s));
            peak = std::max(peak, std::fabs(s));
        }
        EXPECT_LE(peak, 1.0f);
        EXPECT_GT(peak, 0.1f);
        // Effects are short; the music is quiet, so it does not drown them.
        if (SoundSynth::IsMusic(cue)) {
            EXPECT_GT(Seconds(samples), 4.0f);
            EXPECT_LT(peak, 0.3f);
        } else {
            EXPECT_LT(Seconds(samples), 2.0f);
        }
        for (const auto& other : made)
            EXPECT_NE(samples, other) << "sounds the same as an earlier cue";
        // Moving leaves samples unspecified, so this stays after the last check that reads them.
        made.push_back(std::move(samples));
    }
    // The same cue must give identical samples each time, so synthesis cannot depend on the clock
    // or on what was made before.
    EXPECT_EQ(SoundSynth::Synthesize(AudioNames::SND_CARD_FLIP),
              SoundSynth::Synthesize(AudioNames::SND_CARD_FLIP));
    EXPECT_TRUE(SoundSynth::Synthesize("SND_NOT_A_CUE").empty());
}

TEST(SoundSynthTest, LoopsJoinWithoutAClick) {
    for (std::string_view loop : {AudioNames::SND_GAME_LOOP_BASE, AudioNames::SND_GAME_LOOP_MACAU,
                                  AudioNames::SND_COIN_COUNTUP_LOOP}) {
        SCOPED_TRACE(std::string(loop));
        const std::vector<float> samples = SoundSynth::Synthesize(loop);
        // The step from the last sample back to the first is no bigger than the loop's own steps.
        float largestStep = 0;
        for (std::size_t i = 1; i < samples.size(); ++i)
            largestStep = std::max(largestStep, std::fabs(samples[i] - samples[i - 1]));
        // A loop whose largest inner step is 0.05 may jump 0.03 at the seam but not 0.3, which
        // would be heard as a click. The small addend allows for rounding.
        EXPECT_LE(std::fabs(samples.front() - samples.back()), largestStep + 1e-6f);
    }
}

// SDL's dummy audio driver plays for real (in time) without a sound card.
class SdlAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        // SDL picks its driver when audio is initialised, so the hint must be set before SdlAudio
        // is made.
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        audio = std::make_unique<SdlAudio>(log);
        // Skipping here keeps the test body from running, but TearDown is still called.
        if (!audio->HasDevice()) GTEST_SKIP() << "no audio driver";
    }
    void TearDown() override {
        // The audio object must go while SDL is still up; left to the fixture's destructor, it
        // would be destroyed after SDL_Quit.
        audio.reset();
        SDL_Quit();
    }

    // Declared before log, whose initialiser uses it, and kept so that tests can read the reported
    // lines.
    std::shared_ptr<engine::CapturingLogSink> sink = std::make_shared<engine::CapturingLogSink>();
    engine::Log log{sink};
    std::unique_ptr<SdlAudio> audio;
};

TEST_F(SdlAudioTest, CategoriesStopAndSetTheirOwnSoundsOnly) {
    // Both sounds loop, so they cannot run out by themselves and only a stop can end them.
    audio->Play(AudioNames::SND_GAME_LOOP_BASE, AudioNames::MusicCategory, true);
    audio->Play(AudioNames::SND_FIREWORKS_LOOP, AudioNames::SfxCategory, true);
    EXPECT_TRUE(audio->IsPlaying(AudioNames::SND_GAME_LOOP_BASE));
    EXPECT_TRUE(audio->IsPlaying(AudioNames::SND_FIREWORKS_LOOP));

    audio->SetCategoryVolume(AudioNames::MusicCategory, 0.25f);
    EXPECT_FLOAT_EQ(audio->CategoryVolume(AudioNames::MusicCategory), 0.25f);
    EXPECT_FLOAT_EQ(audio->CategoryVolume(AudioNames::SfxCategory), 1.0f);
    // A volume above the range reads back as 1, and one that is not a number as 0. The effects are
    // therefore at volume 0 from here on, yet the loop still counts as playing below.
    audio->SetCategoryVolume(AudioNames::SfxCategory, 7.0f);
    EXPECT_FLOAT_EQ(audio->CategoryVolume(AudioNames::SfxCategory), 1.0f);
    audio->SetCategoryVolume(AudioNames::SfxCategory, std::nanf(""));
    EXPECT_FLOAT_EQ(audio->CategoryVolume(AudioNames::SfxCategory), 0.0f);

    audio->StopCategory(AudioNames::MusicCategory);
    EXPECT_FALSE(audio->IsPlaying(AudioNames::SND_GAME_LOOP_BASE));
    EXPECT_TRUE(audio->IsPlaying(AudioNames::SND_FIREWORKS_LOOP));
    audio->Stop(AudioNames::SND_FIREWORKS_LOOP);
    EXPECT_FALSE(audio->IsPlaying(AudioNames::SND_FIREWORKS_LOOP));
}

TEST_F(SdlAudioTest, AShortSoundEndsAndAnUnknownCueIsReportedOnce) {
    audio->Play(AudioNames::SND_BUTTON1, AudioNames::SfxCategory, false);
    EXPECT_TRUE(audio->IsPlaying(AudioNames::SND_BUTTON1));
    // Waits about one second at most, in 100 delays of 10 ms, and leaves early once the sound
    // ends. A longer button sound would fail here, although the synthesis test lets effects last
    // almost two seconds.
    for (int i = 0; i < 100 && audio->IsPlaying(AudioNames::SND_BUTTON1); ++i) SDL_Delay(10);
    EXPECT_FALSE(audio->IsPlaying(AudioNames::SND_BUTTON1));

    audio->Play("SND_NOT_A_CUE", AudioNames::SfxCategory, false);
    audio->Play("SND_NOT_A_CUE", AudioNames::SfxCategory, false);
    EXPECT_FALSE(audio->IsPlaying("SND_NOT_A_CUE"));
    int reports = 0;
    for (const auto& line : sink->Lines()) reports += line.text == "No sound for cue SND_NOT_A_CUE";
    EXPECT_EQ(reports, 1);
}

TEST_F(SdlAudioTest, MusicMadeInTheBackgroundStartsOnceMadeUnlessStoppedMeanwhile) {
    audio->PrepareInBackground();
    audio->Play(AudioNames::SND_GAME_LOOP_BASE, AudioNames::MusicCategory, true);
    audio->Play(AudioNames::SND_GAME_LOOP_MACAU, AudioNames::MusicCategory, true);
    // Stopped while it may still be in the making: the request must be forgotten, not carried out
    // when the samples arrive.
    audio->Stop(AudioNames::SND_GAME_LOOP_MACAU);
    // A short sound cannot wait for the worker.
    audio->Play(AudioNames::SND_BUTTON1, AudioNames::SfxCategory, false);
    EXPECT_TRUE(audio->IsPlaying(AudioNames::SND_BUTTON1));
    EXPECT_TRUE(audio->IsPlaying(AudioNames::SND_GAME_LOOP_BASE));
    EXPECT_FALSE(audio->IsPlaying(AudioNames::SND_GAME_LOOP_MACAU));

    // Polls for at least a minute before giving up, since synthesis can be slow. Both loops must
    // be made, because the stopped one proves nothing until it could have started.
    for (int i = 0; i < 6000; ++i) {
        audio->Collect();
        if (audio->IsMade(AudioNames::SND_GAME_LOOP_BASE) &&
            audio->IsMade(AudioNames::SND_GAME_LOOP_MACAU))
            break;
        SDL_Delay(10);
    }
    // Without this, running out of turns would let the check that the stopped loop is silent pass
    // merely because it was never made.
    ASSERT_TRUE(audio->IsMade(AudioNames::SND_GAME_LOOP_MACAU));
    EXPECT_TRUE(audio->IsPlaying(AudioNames::SND_GAME_LOOP_BASE));
    EXPECT_FALSE(audio->IsPlaying(AudioNames::SND_GAME_LOOP_MACAU));
    audio->StopCategory(AudioNames::MusicCategory);
    EXPECT_FALSE(audio->IsPlaying(AudioNames::SND_GAME_LOOP_BASE));
}

}  // namespace
}  // namespace paigow::frontend
