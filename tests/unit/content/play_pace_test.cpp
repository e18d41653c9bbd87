#include "content/play_pace.h"

#include <gtest/gtest.h>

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
  for (const auto& c : cases) {
    EXPECT_EQ(wordRepeatTimesOf(c.stored), c.read) << c.stored;
    EXPECT_EQ(nextWordRepeatTimes(c.stored), c.next) << c.stored;
    EXPECT_EQ(repeatButtonPicture(c.stored), c.picture) << c.stored;
  }
}

}  // namespace
}  // namespace wf
