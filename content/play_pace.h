#pragma once

#include <string>

namespace wf {

// The pace of the recordings: the speed a child picks (in percent of the recorded speed) and
// how often the word card says its word. Stored values outside the offered ones (an older or
// hand-edited settings file) read as the default.

// 75, 100 or 125; anything else is 100.
int playSpeedPercentOf(int stored);
// The speed button's cycle: 100 -> 75 -> 125 -> 100.
int nextPlaySpeedPercent(int percent);
// The playback speed of a percentage: 0.75, 1 or 1.25.
float playSpeedOf(int percent);
// The speed button's picture: a snail, a walking child or a rabbit.
std::string speedButtonPicture(int percent);

// 1, 2 or 3; anything else is 1.
int wordRepeatTimesOf(int stored);
// The repeat button's cycle: 1 -> 2 -> 3 -> 1.
int nextWordRepeatTimes(int times);
// The repeat button's picture, showing the number.
std::string repeatButtonPicture(int times);

// Seconds between the end of one saying of a word (or a held region) and the next.
inline constexpr double kRepeatGapSeconds = 0.6;

// Times the pause before a repeat, one frame at a time. The gap is counted from the first frame
// that finds the recording over, so it is never short; a recording playing again starts it
// anew. step() is true on the frame the gap has passed while `ready`, and the count then starts
// over; not ready, it keeps counting, so a repeat armed late still dates from the end.
class RepeatGap {
 public:
  bool step(bool playing, double dt, bool ready = true);
  void reset() { silentFor_ = -1; }

 private:
  double silentFor_ = -1;  // seconds since the end was noticed; -1 before
};

}  // namespace wf
