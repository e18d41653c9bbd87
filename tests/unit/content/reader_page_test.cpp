#include "content/reader_page.h"

#include <gtest/gtest.h>

#include <vector>

namespace wf {
namespace {

TEST(ReaderPage, RegionMappingByClickType) {
  struct Case {
    int clickType;
    engine::Size window;
    RegionRect rect;
    float cx, cy, w, h;
  };
  // Design x = 0.764 f x + 12, design y = 800 - 85 - 0.717 g y, stretched by W / 480, H / 800;
  // f = 1.25 and g = 1.3215859 for type 2 only.
  const Case cases[] = {
      {0, {480, 800}, {100, 100, 200, 150}, 0.764f * 150 + 12, 715 - 0.717f * 125, 76.4f, 35.85f},
      {1, {480, 800}, {100, 100, 200, 150}, 0.764f * 150 + 12, 715 - 0.717f * 125, 76.4f, 35.85f},
      {2,
       {480, 800},
       {100, 100, 200, 150},
       0.764f * 1.25f * 150 + 12,
       715 - 0.717f * 1.3215859f * 125,
       0.764f * 1.25f * 100,
       0.717f * 1.3215859f * 50},
      // A type the dictionaries never use maps as the plain types do.
      {7, {480, 800}, {0, 0, 10, 10}, 0.764f * 5 + 12, 715 - 0.717f * 5, 7.64f, 7.17f},
      {0,
       {960, 400},
       {100, 100, 200, 150},
       (0.764f * 150 + 12) * 2,
       (715 - 0.717f * 125) / 2,
       76.4f * 2,
       35.85f / 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clickType);
    RegionBox box = mapRegion(c.rect, c.clickType, c.window);
    EXPECT_NEAR(box.centre.x, c.cx, 1e-3);
    EXPECT_NEAR(box.centre.y, c.cy, 1e-3);
    EXPECT_NEAR(box.width, c.w, 1e-3);
    EXPECT_NEAR(box.height, c.h, 1e-3);
    engine::Rect r = box.rect();
    EXPECT_NEAR(r.minX(), c.cx - c.w / 2, 1e-3);
    EXPECT_NEAR(r.maxY(), c.cy + c.h / 2, 1e-3);
  }
}

TEST(ReaderPage, OutlineRunsClockwiseFromTheTopLeftAndCloses) {
  auto p = outlinePoints(40, 10);
  const engine::Vec2 expected[] = {{-20, 5}, {20, 5}, {20, -5}, {-20, -5}, {-20, 5}};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(p[i], expected[i]) << i;
  }
}

TEST(ReaderPage, TranslationGoesBelowFromSixtyPercentUp) {
  struct Case {
    float centreY, height, windowHeight, y;
  };
  const Case cases[] = {
      {480, 40, 800, 480 - 20 - 60},        // exactly 60 %: below
      {479.9f, 40, 800, 479.9f + 20 + 60},  // just under: above
      {700, 10, 800, 700 - 5 - 60},        {100, 10, 800, 100 + 5 + 60},
      {960, 40, 1600, 960 - 20 - 120},  // the gap stretches with the window
  };
  for (const Case& c : cases) {
    RegionBox box{{10, c.centreY}, 30, c.height};
    EXPECT_FLOAT_EQ(translationY(box, c.windowHeight), c.y) << c.centreY;
  }
}

TEST(ReaderPage, PagesWrapBothWays) {
  struct Case {
    int page, start, num, previous, next;
  };
  const Case cases[] = {
      {3, 3, 20, 20, 4},
      {20, 3, 20, 19, 3},
      {10, 3, 20, 9, 11},
      {5, 5, 5, 5, 5},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(previousPage(c.page, c.start, c.num), c.previous) << c.page;
    EXPECT_EQ(nextPage(c.page, c.start, c.num), c.next) << c.page;
  }
}

TEST(ReaderPage, RecordingNamesFollowTheThreeRules) {
  struct Case {
    int page, region;
    const char* value;
    RegionAudio audio;
  };
  // Book index 2, word pages 4 to 6.
  const Case cases[] = {
      {12, 3, "", {"12-3.mp3", true}},
      {5, 1, "", {"5-1.mp3", true}},          // the default even on a word page
      {12, 3, "s12_3", {"s12_3.mp3", true}},  // a named content file
      {4, 2, "w3_4", {"b2_w3_4.mp3", false}},
      {6, 2, "w3_4", {"b2_w3_4.mp3", false}},
      {7, 2, "w3_4", {"w3_4.mp3", true}},
      {3, 2, "w3_4", {"w3_4.mp3", true}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(regionAudio(c.page, c.region, c.value, 4, 6, 2), c.audio) << c.page << " " << c.value;
  }
}

// A run of ticks as (autoPlay, musicPlaying) and the steps they give, written as text: "-" does
// nothing, "rN" reads region N, "T" turns the page.
std::string run(AutoReading& reading, const std::vector<std::pair<bool, bool>>& ticks) {
  std::string out;
  for (auto [on, playing] : ticks) {
    AutoReading::Step s = reading.tick(on, playing);
    if (!out.empty()) out += " ";
    if (s.kind == AutoReading::Step::Kind::Nothing) out += "-";
    if (s.kind == AutoReading::Step::Kind::Read)
      out.append(1, 'r').append(std::to_string(s.region));
    if (s.kind == AutoReading::Step::Kind::TurnPage) out += "T";
  }
  return out;
}

TEST(ReaderPage, AutoReadingWaitsForEachRecordingAndTurnsAfterTheLast) {
  AutoReading reading(2);
  // First tick never reads; each recording plays two ticks.
  EXPECT_EQ(run(reading, {{true, false},
                          {true, false},
                          {true, true},
                          {true, true},
                          {true, false},
                          {true, true},
                          {true, false}}),
            "- r1 - - r2 - T");
  AutoReading empty(0);
  EXPECT_EQ(run(empty, {{true, true}, {true, true}}), "- T");
  // Off: ticks still count, so switching on later reads at the next tick.
  AutoReading later(3);
  EXPECT_EQ(run(later, {{false, false}, {false, false}, {false, false}, {true, false}}),
            "- - - r1");
}

TEST(ReaderPage, AutoReadingResumesAtTheInterruptedOrTouchedRegion) {
  AutoReading reading(5);
  EXPECT_EQ(run(reading, {{true, false}, {true, false}, {true, false}, {true, false}}),
            "- r1 r2 r3");
  reading.switchedOff();  // while region 3 plays
  EXPECT_EQ(run(reading, {{false, false}, {true, false}}), "- r3");

  AutoReading touched(5);
  touched.touched(4);
  EXPECT_EQ(run(touched, {{true, true}, {true, true}, {true, false}, {true, false}}), "- - r4 r5");
  AutoReading floor(3);
  floor.switchedOff();
  EXPECT_EQ(floor.lastRegion(), 0);
}

}  // namespace
}  // namespace wf
