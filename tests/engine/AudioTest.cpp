#include <gtest/gtest.h>

#include <limits>

#include "engine/RecordingAudio.h"

namespace paigow::engine {
namespace {

using Cue = RecordingAudio::PlayedCue;

TEST(RecordingAudioTest, KeepsWhatPlaysUntilStoppedOrFinished) {
    RecordingAudio audio;
    audio.Play("MUSIC_LOBBY", "Music", true);
    audio.Play("SND_CHIP", "Sound", false);
    audio.Play("SND_CHIP", "Sound", false);
    audio.Play("SND_CARD", "Sound", false);
    EXPECT_EQ(audio.Played().size(), 4u);
    EXPECT_EQ(audio.Played()[1], (Cue{"SND_CHIP", "Sound", false}));

    audio.Stop("SND_CHIP");  // every instance of the cue
    EXPECT_FALSE(audio.IsPlaying("SND_CHIP"));
    EXPECT_TRUE(audio.IsPlaying("SND_CARD"));

    // Empties the history only; the looped music goes on playing.
    audio.Clear();
    EXPECT_TRUE(audio.Played().empty());
    EXPECT_TRUE(audio.IsPlaying("MUSIC_LOBBY"));

    // Stands in for the sounds running out. Looped cues stay until they are stopped.
    audio.FinishNonLooped();
    EXPECT_FALSE(audio.IsPlaying("SND_CARD"));
    EXPECT_TRUE(audio.IsPlaying("MUSIC_LOBBY"));
    audio.Play("SND_CARD", "Sound", false);
    audio.StopCategory("Music");
    EXPECT_EQ(audio.Playing(), (std::vector<Cue>{{"SND_CARD", "Sound", false}}));
}

TEST(RecordingAudioTest, VolumesDefaultToFullAndStayInRange) {
    RecordingAudio audio;
    EXPECT_EQ(audio.CategoryVolume("Music"), 1.0f);
    audio.SetCategoryVolume("Music", 0.0f);
    audio.SetCategoryVolume("Sound", 1.5f);
    audio.SetCategoryVolume("Voice", -0.5f);
    // NaN fails each comparison, so an ordinary clamp would let it through; it has to end up as
    // silence.
    audio.SetCategoryVolume("Haptics", std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(audio.CategoryVolume("Music"), 0.0f);
    EXPECT_EQ(audio.CategoryVolume("Sound"), 1.0f);
    EXPECT_EQ(audio.CategoryVolume("Voice"), 0.0f);
    EXPECT_EQ(audio.CategoryVolume("Haptics"), 0.0f);
}

}  // namespace
}  // namespace paigow::engine
