/*
 * Checks that wall time is a start value plus whatever the app clock has moved since the wall
 * clock was made. One test drives WallClock by hand over a VirtualClock. The others read it
 * through a headless Engine, once with a fixed launch time and once with the system's.
 */
#include "engine/platform/clock.h"

#include <gtest/gtest.h>

#include <chrono>

#include "engine/engine.h"
#include "support/scratch_dir.h"

namespace wf::engine {
namespace {

TEST(WallClockTest, StartsAtTheGivenTimeAndMovesWithTheAppClock) {
  VirtualClock app;
  app.advance(5);  // a clock that has run before the wall clock is made
  WallClock wall(1780000000, app);
  EXPECT_EQ(wall.now(), 1780000000);
  app.advance(2.5);
  // The 5 seconds run beforehand do not count: the result is the start plus 2.5, not plus 7.5.
  EXPECT_EQ(wall.now(), 1780000002.5);
}

std::unique_ptr<Engine> headlessEngine(const test::ScratchDir& dir, std::optional<double> now) {
  EngineOptions options;
  options.headless = true;
  options.writablePath = dir.path();
  options.wallClockAtLaunch = now;
  std::string error;
  auto engine = Engine::create(options, error);
  EXPECT_NE(engine, nullptr) << error;
  return engine;
}

TEST(WallClockTest, HeadlessEngineReadsAFixedLaunchTimeThenAppTime) {
  test::ScratchDir dir;
  auto engine = headlessEngine(dir, 1780000000);
  ASSERT_NE(engine, nullptr);
  EXPECT_EQ(engine->wallTime(), 1780000000);
  engine->director().setAnimationInterval(0.5);
  for (int i = 0; i < 4; ++i) engine->runFrame();
  EXPECT_DOUBLE_EQ(engine->wallTime(), 1780000000 + engine->appTime());
  // Four frames of 0.5 s make 2 s of app time.
  EXPECT_DOUBLE_EQ(engine->wallTime(), 1780000002);
}

TEST(WallClockTest, WithoutAFixedTimeTheSystemTimeAtLaunch) {
  test::ScratchDir dir;
  auto seconds = [] {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch())
        .count();
  };
  // No frame runs before the checks, so two system readings around the creation must enclose the
  // launch time.
  double before = seconds();
  auto engine = headlessEngine(dir, std::nullopt);
  double after = seconds();
  ASSERT_NE(engine, nullptr);
  EXPECT_GE(engine->wallTime(), before);
  EXPECT_LE(engine->wallTime(), after);
}

}  // namespace
}  // namespace wf::engine
