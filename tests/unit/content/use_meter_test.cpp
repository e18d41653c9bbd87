/*
 * Checks the meter that adds up seconds of use per day. isPresent decides whether a moment counts,
 * tick adds the seconds to the moment's day, writeDue says when a minute's worth should be
 * written, and take hands out the totals and empties the meter.
 */
#include "content/use_meter.h"

#include <gtest/gtest.h>

namespace wf {
namespace {

TEST(UseMeter, PresenceNeedsFocusAndARecentTouchARecordingOrAScript) {
  struct Case {
    const char* what;
    bool focused;
    double sinceInput;
    bool playing, automatic;
    bool present;
  };
  const Case cases[] = {
      {"a touch just now", true, 0, false, false, true},
      {"a touch 2 minutes ago", true, 120, false, false, true},
      {"idle past 2 minutes", true, 120.5, false, false, false},
      {"idle, a recording playing", true, 500, true, false, true},
      {"idle, a script drives", true, 500, false, true, true},
      {"no focus", false, 0, true, true, false},
  };
  for (const Case& c : cases) {
    // Input exactly 120 seconds old still counts. A recording or a script stands in for input, but
    // nothing stands in for focus.
    UseMeter::Moment m{1000, 0, c.focused, 1000 - c.sinceInput, c.playing, c.automatic};
    EXPECT_EQ(UseMeter::isPresent(m), c.present) << c.what;
  }
}

TEST(UseMeter, CountsPerDayAndHandsOutEveryMinute) {
  UseMeter meter(0);
  // The script flag is on, so the ticks count without any new input.
  UseMeter::Moment m{0, 100, true, 0, false, true};
  for (int s = 1; s <= 59; ++s) {
    m.appTime = s;
    meter.tick(1, m);
    EXPECT_FALSE(meter.writeDue(m.appTime)) << s;
  }
  // The day changes at second 60: its second goes to the new day.
  m.appTime = 60;
  m.day = 200;
  meter.tick(1, m);
  EXPECT_TRUE(meter.writeDue(60));
  auto out = meter.take(60);
  EXPECT_EQ(out, (std::map<std::int64_t, double>{{100, 59}, {200, 1}}));
  EXPECT_TRUE(meter.empty());
  EXPECT_FALSE(meter.writeDue(120)) << "nothing counted, nothing to write";
  // Idle seconds are not counted.
  m.automatic = false;
  m.lastInput = 0;
  m.appTime = 200;
  meter.tick(1, m);
  EXPECT_TRUE(meter.empty());
}

}  // namespace
}  // namespace wf
