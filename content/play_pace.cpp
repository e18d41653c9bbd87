/*
 * Turns the stored speed and repeat settings into usable values, button pictures and the next
 * choice of each button, and times the silence between repeats. The settings functions pass their
 * input through playSpeedPercentOf or wordRepeatTimesOf first, so a bad value acts as the default
 * in all of them.
 */
#include "content/play_pace.h"

#include "content/text_join.h"

namespace wf {

int playSpeedPercentOf(int stored) {
  return stored == 75 || stored == 125 ? stored : 100;
}

int nextPlaySpeedPercent(int percent) {
  switch (playSpeedPercentOf(percent)) {
    case 100:
      return 75;
    case 75:
      return 125;
    default:
      return 100;
  }
}

float playSpeedOf(int percent) {
  return static_cast<float>(playSpeedPercentOf(percent)) / 100.0f;
}

std::string speedButtonPicture(int percent) {
  return joinText({"btn_speed_", std::to_string(playSpeedPercentOf(percent)), ".png"});
}

int wordRepeatTimesOf(int stored) {
  return stored >= 1 && stored <= 3 ? stored : 1;
}

int nextWordRepeatTimes(int times) {
  return wordRepeatTimesOf(times) % 3 + 1;
}

std::string repeatButtonPicture(int times) {
  return joinText({"word_btn_repeat", std::to_string(wordRepeatTimesOf(times)), ".png"});
}

bool RepeatGap::step(bool playing, double dt, bool ready) {
  // Frame times are floats: a gap a hair short of the goal counts as reached.
  constexpr double kTolerance = 1e-4;
  if (playing) {
    silentFor_ = -1;
    return false;
  }
  // This frame's dt is not counted, as the recording may have ended partway through it.
  if (silentFor_ < 0) {
    silentFor_ = 0;
    return false;
  }
  silentFor_ += dt;
  if (silentFor_ + kTolerance < kRepeatGapSeconds || !ready) return false;
  silentFor_ = -1;
  return true;
}

}  // namespace wf
