/*
 * Checks how long music counts as playing when time comes from a hand-advanced clock rather than
 * from real playback. Each test writes or names a sound file, starts it on a VirtualAudio tied to
 * the fixture's clock, moves that clock and asks whether the music still plays. No test sleeps, so
 * the margins around an expected end can be a few hundredths of a second.
 */
#include "engine/platform/headless/virtual_audio.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "support/scratch_dir.h"
#include "support/sound_files.h"

namespace wf::engine {
namespace {

class VirtualAudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Override priority beats an SDL_AUDIODRIVER set in the environment, so the driver choice does
    // not depend on the machine running the test.
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    ASSERT_TRUE(test::writeWav(dir_.file("one_and_half.wav"), 1.5));
  }
  test::ScratchDir dir_;
  VirtualClock clock_;
};

TEST_F(VirtualAudioTest, WavPlaysForItsRealLength) {
  VirtualAudio audio(clock_);
  EXPECT_NEAR(audio.durationOf(dir_.file("one_and_half.wav")), 1.5, 0.01);
  // The clock is moved off zero first, so an end reckoned from the clock's zero instead of from
  // playMusic would fail the next check.
  clock_.advance(10);
  audio.playMusic(dir_.file("one_and_half.wav"), false, 1);
  EXPECT_TRUE(audio.isMusicPlaying());
  clock_.advance(1.45);
  EXPECT_TRUE(audio.isMusicPlaying());
  clock_.advance(0.1);
  EXPECT_FALSE(audio.isMusicPlaying());
}

TEST_F(VirtualAudioTest, Mp3PlaysForItsRealLength) {
  if (!test::writeMp3(dir_.file("tone.mp3"), 2.0)) GTEST_SKIP() << "sox cannot write MP3 here";
  VirtualAudio audio(clock_);
  // MP3 frames pad the end a little.
  EXPECT_NEAR(audio.durationOf(dir_.file("tone.mp3")), 2.0, 0.1);
  audio.playMusic(dir_.file("tone.mp3"), false, 1);
  clock_.advance(1.8);
  EXPECT_TRUE(audio.isMusicPlaying());
  clock_.advance(0.4);
  EXPECT_FALSE(audio.isMusicPlaying());
}

TEST_F(VirtualAudioTest, MissingOrBrokenFilePlaysForNoTime) {
  const std::string broken = dir_.write("broken.mp3", "not sound at all");
  VirtualAudio audio(clock_);
  for (const std::string& path : {dir_.file("missing.mp3"), broken, std::string()}) {
    EXPECT_EQ(audio.durationOf(path), 0) << path;
    audio.playMusic(path, false, 1);
    EXPECT_FALSE(audio.isMusicPlaying()) << path;
    // Looping a sound of no length must not turn into playing for ever.
    audio.playMusic(path, true, 1);
    EXPECT_FALSE(audio.isMusicPlaying()) << "looped " << path;
  }
}

TEST_F(VirtualAudioTest, StopEndsAndAnotherTrackReplaces) {
  VirtualAudio audio(clock_);
  audio.playMusic(dir_.file("one_and_half.wav"), false, 1);
  audio.stopMusic();
  EXPECT_FALSE(audio.isMusicPlaying());
  // Resuming after a stop must not revive the track; only a pause can be resumed.
  audio.resumeMusic();
  EXPECT_FALSE(audio.isMusicPlaying());

  audio.playMusic(dir_.file("one_and_half.wav"), false, 1);
  clock_.advance(1.0);
  // Starting again restarts the length from now.
  audio.playMusic(dir_.file("one_and_half.wav"), false, 1);
  // Two seconds after the first start but one after the second: 1.0 is below 1.5, so it still
  // plays.
  clock_.advance(1.0);
  EXPECT_TRUE(audio.isMusicPlaying());
}

TEST_F(VirtualAudioTest, PausedTimeDoesNotCount) {
  VirtualAudio audio(clock_);
  audio.playMusic(dir_.file("one_and_half.wav"), false, 1);
  clock_.advance(1.0);
  audio.pauseMusic();
  EXPECT_FALSE(audio.isMusicPlaying());
  clock_.advance(5.0);
  // A second pause must not count the 5 seconds already spent paused as played.
  audio.pauseMusic();
  EXPECT_FALSE(audio.isMusicPlaying());
  audio.resumeMusic();
  EXPECT_TRUE(audio.isMusicPlaying());
  // Played time is now 1.0 + 0.4 = 1.4 of 1.5 seconds; the next step makes it 1.6 and ends the
  // music.
  clock_.advance(0.4);
  EXPECT_TRUE(audio.isMusicPlaying());
  clock_.advance(0.2);
  EXPECT_FALSE(audio.isMusicPlaying());
}

TEST_F(VirtualAudioTest, LoopKeepsPlayingAndEffectsAreSilent) {
  VirtualAudio audio(clock_);
  audio.playEffect(dir_.file("one_and_half.wav"), 1, 0, 1, false);
  audio.preloadEffect(dir_.file("missing.wav"));
  EXPECT_FALSE(audio.isMusicPlaying());
  audio.playMusic(dir_.file("one_and_half.wav"), true, 1);
  clock_.advance(100);
  EXPECT_TRUE(audio.isMusicPlaying());
}

TEST_F(VirtualAudioTest, AnotherSpeedPlaysForTheStretchedLength) {
  // The expected length is 1.5 / speed: 1.5 / 0.75 = 2.0 and 1.5 / 1.25 = 1.2.
  const struct {
    float speed;
    double seconds;
  } cases[] = {{1, 1.5}, {0.75f, 2.0}, {1.25f, 1.2}};
  for (const auto& c : cases) {
    VirtualAudio audio(clock_);
    audio.playMusic(dir_.file("one_and_half.wav"), false, c.speed);
    // Probes 0.03 seconds before the expected end and then 0.03 after it.
    clock_.advance(c.seconds - 0.03);
    EXPECT_TRUE(audio.isMusicPlaying()) << c.speed;
    clock_.advance(0.06);
    EXPECT_FALSE(audio.isMusicPlaying()) << c.speed;
  }
}

// Past ten minutes a recording is not stretched: it counts as playing for its recorded length.
TEST_F(VirtualAudioTest, ARecordingTooLongToStretchPlaysForItsRecordedLength) {
  ASSERT_TRUE(test::writeWav(dir_.file("talk.wav"), 660.0, 8000));
  VirtualAudio audio(clock_);
  EXPECT_EQ(audio.playMusic(dir_.file("talk.wav"), false, 0.75f), 1.f);
  clock_.advance(659.9);
  EXPECT_TRUE(audio.isMusicPlaying());
  clock_.advance(0.2);
  EXPECT_FALSE(audio.isMusicPlaying());
  // The fallback to 1 belongs to the long recording alone; the next short one gets its requested
  // speed.
  EXPECT_EQ(audio.playMusic(dir_.file("one_and_half.wav"), false, 0.75f), 0.75f);
}

}  // namespace
}  // namespace wf::engine
