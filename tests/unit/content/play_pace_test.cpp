/*
 * Tests the playback settings and the pause between repeated recordings. Speed and repeat count
 * are stored as plain integers; each function first reads a stored value as one of three allowed
 * ones, so bad values behave like the default. RepeatGap is stepped once a frame and reports when
 * a recording has been over long enough to play again.
 */
#include "content/play_pace.h"

#include <gtest/gtest.h>

#include <vector>

namespace wf {
namespace {

TEST(PlayPace, TheSpeedCyclesThroughItsThreeValues) {
  const struct {
    int stored;
    int read;
    int next;
    float speed;
    const char* picture;
  } cases[] = {
      {100, 100, 75, 1.0f, "btn_speed_100.png"},   {75, 75, 125, 0.75f, "btn_speed_75.png"},
      {125, 125, 100, 1.25f, "btn_speed_125.png"}, {0, 100, 75, 1.0f, "btn_speed_100.png"},
      {50, 100, 75, 1.0f, "btn_speed_100.png"},    {-75, 100, 75, 1.0f, "btn_speed_100.png"},
      {200, 100, 75, 1.0f, "btn_speed_100.png"},
  };
  // The next value follows from the value as read, not as stored: 50 is not allowed, reads as 100,
  // and so steps to 75. The cycle runs 100, 75, 125 and back to 100.
  for (const auto& c : cases) {
    EXPECT_EQ(playSpeedPercentOf(c.stored), c.read) << c.stored;
    EXPECT_EQ(nextPlaySpeedPercent(c.stored), c.next) << c.stored;
    EXPECT_FLOAT_EQ(playSpeedOf(c.stored), c.speed) << c.stored;
    EXPECT_EQ(speedButtonPicture(c.stored), c.picture) << c.stored;
  }
  // Three taps come back to where they started.
  for (int start : {75, 100, 125}) {
    EXPECT_EQ(nextPlaySpeedPercent(nextPlaySpeedPercent(nextPlaySpeedPercent(start))), start);
  }
}

TEST(PlayPace, TheRepeatsCycleOneTwoThree) {
  const struct {
    int stored, read, next;
    const char* picture;
  } cases[] = {
      {1, 1, 2, "word_btn_repeat1.png"}, {2, 2, 3, "word_btn_repeat2.png"},
      {3, 3, 1, "word_btn_repeat3.png"}, {0, 1, 2, "word_btn_repeat1.png"},
      {4, 1, 2, "word_btn_repeat1.png"}, {-2, 1, 2, "word_btn_repeat1.png"},
  };
  // Anything outside 1 to 3 reads as 1, so a stored 4 steps to 2 and shows the picture for one
  // repeat.
  for (const auto& c : cases) {
    EXPECT_EQ(wordRepeatTimesOf(c.stored), c.read) << c.stored;
    EXPECT_EQ(nextWordRepeatTimes(c.stored), c.next) << c.stored;
    EXPECT_EQ(repeatButtonPicture(c.stored), c.picture) << c.stored;
  }
}

}  // namespace
}  // namespace wf

namespace wf {
namespace {

// Frames of 0.1 s: the gap dates from the first frame that finds the recording over.
TEST(RepeatGap, FiresOnceTheRecordingHasBeenOverForTheGap) {
  struct Case {
    const char* what;
    std::vector<bool> playing;  // one entry a frame
    bool readyFrom0;
    int firesAt;  // frame index, -1 for never
  };
  // Each case fires six frames after the recording is first found over: 0 + 6, 2 + 6 and 4 + 6. In
  // the last case the recording plays again at frame 3, which discards the gap counted so far.
  const std::vector<Case> cases = {
      {"over from the start", std::vector<bool>(9, false), true, 6},
      {"plays two frames first",
       {true, true, false, false, false, false, false, false, false},
       true,
       8},
      {"plays again in the gap",
       {false, false, false, true, false, false, false, false, false, false, false},
       true,
       10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RepeatGap gap;
    int fired = -1;
    for (std::size_t i = 0; i < c.playing.size(); ++i) {
      // The gap is stepped on every frame, even after it has fired; only the first firing is kept.
      if (gap.step(c.playing[i], 0.1, c.readyFrom0) && fired < 0) fired = static_cast<int>(i);
    }
    EXPECT_EQ(fired, c.firesAt);
  }
}

TEST(RepeatGap, NotReadyKeepsCountingSoALateArmFiresAtOnce) {
  RepeatGap gap;
  // Ten frames are more than the six the gap needs, so only the missing readiness holds it back.
  for (int i = 0; i < 10; ++i) EXPECT_FALSE(gap.step(false, 0.1, false));
  EXPECT_TRUE(gap.step(false, 0.1, true));
  // Then it starts over.
  EXPECT_FALSE(gap.step(false, 0.1, true));
}

}  // namespace
}  // namespace wf
