#include "engine/platform/sdl/sdl_audio.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "support/scratch_dir.h"
#include "support/sound_files.h"

namespace wf::engine {
namespace {

// On SDL's dummy driver the mixer runs and consumes sound in real time, without a device.
class SdlAudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    ASSERT_TRUE(test::writeWav(dir_.file("long.wav"), 20.0, 22050));
  }
  test::ScratchDir dir_;
};

// Polls until the music stops playing, at most `limit` seconds of real time.
bool stopsWithin(const SdlAudio& audio, double limit) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(limit);
  while (audio.isMusicPlaying()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

TEST_F(SdlAudioTest, AStretchedRecordingPlaysFromRequestUntilStopped) {
  SdlAudio audio;
  ASSERT_TRUE(audio.opened());
  for (float speed : {0.75f, 1.25f, 0.75f, 1.0f}) {
    // Preparing counts as playing, so a run waiting for the end never skips a slow start.
    audio.playMusic(dir_.file("long.wav"), false, speed);
    EXPECT_TRUE(audio.isMusicPlaying()) << speed;
    audio.pauseMusic();
    EXPECT_FALSE(audio.isMusicPlaying()) << "paused at " << speed;
    audio.resumeMusic();
    EXPECT_TRUE(audio.isMusicPlaying()) << "resumed at " << speed;
    audio.stopMusic();
    EXPECT_FALSE(audio.isMusicPlaying()) << speed;
  }
}

// Eleven minutes is past what is stretched: it plays at once, as recorded, and says so.
TEST_F(SdlAudioTest, ARecordingTooLongToStretchPlaysAsRecorded) {
  ASSERT_TRUE(test::writeWav(dir_.file("talk.wav"), 660.0, 8000));
  SdlAudio audio;
  ASSERT_TRUE(audio.opened());
  EXPECT_EQ(audio.playMusic(dir_.file("talk.wav"), false, 0.75f), 1.f);
  EXPECT_TRUE(audio.isMusicPlaying());
  EXPECT_EQ(audio.playMusic(dir_.file("long.wav"), false, 0.75f), 0.75f);
  EXPECT_TRUE(audio.isMusicPlaying());
  audio.stopMusic();
  EXPECT_FALSE(audio.isMusicPlaying());
}

// A stretched recording ends by itself after about its stretched length.
TEST_F(SdlAudioTest, AStretchedRecordingEndsAfterItsStretchedLength) {
  ASSERT_TRUE(test::writeWav(dir_.file("short.wav"), 0.6, 22050));
  SdlAudio audio;
  ASSERT_TRUE(audio.opened());
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(audio.playMusic(dir_.file("short.wav"), false, 0.75f), 0.75f);
  EXPECT_TRUE(stopsWithin(audio, 10));
  const double took =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_GT(took, 0.6);
}

TEST_F(SdlAudioTest, AnotherRecordingReplacesOneBeingPrepared) {
  SdlAudio audio;
  ASSERT_TRUE(audio.opened());
  audio.playMusic(dir_.file("long.wav"), false, 0.75f);
  audio.playMusic(dir_.file("missing.wav"), false, 1.25f);
  // The missing file ends at once once its turn comes; the first must not start after it.
  EXPECT_TRUE(stopsWithin(audio, 10));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(audio.isMusicPlaying());
}

TEST_F(SdlAudioTest, UnreadableFilesAtAnotherSpeedPlayForNoTime) {
  const std::string broken = dir_.write("broken.mp3", "not sound at all");
  SdlAudio audio;
  ASSERT_TRUE(audio.opened());
  for (const std::string& path : {dir_.file("missing.mp3"), broken}) {
    audio.playMusic(path, false, 0.75f);
    EXPECT_TRUE(stopsWithin(audio, 10)) << path;
  }
}

}  // namespace
}  // namespace wf::engine
