/*
 * Checks that DateUtils::getMillSecond gives whole seconds, taken from the system clock, or from
 * the launch time in the options once an engine is current.
 */
#include "app/date_utils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>

#include "engine/engine.h"
#include "support/scratch_dir.h"

namespace wf {
namespace {

TEST(DateUtils, WholeSecondsSinceTheEpoch) {
  double before = static_cast<double>(std::time(nullptr));
  double now = DateUtils::getMillSecond();
  double after = static_cast<double>(std::time(nullptr));
  EXPECT_EQ(now, std::floor(now));
  EXPECT_GE(now, before);
  EXPECT_LE(now, after);
  // Seconds, not milliseconds: well below the millisecond count of today.
  EXPECT_LT(now, 1e11);
}

TEST(DateUtils, ARunningEngineFixesTheTime) {
  test::ScratchDir dir;
  engine::EngineOptions options;
  options.headless = true;
  options.writablePath = dir.path();
  options.wallClockAtLaunch = 1780000000.75;
  std::string error;
  auto e = engine::Engine::create(options, error);
  ASSERT_NE(e, nullptr) << error;
  engine::Engine::setCurrent(e.get());
  // No frame has run, so this is the launch time with its .75 cut off.
  EXPECT_EQ(DateUtils::getMillSecond(), 1780000000);
  // Cleared before `e` is destroyed, so no later test finds a dangling current engine.
  engine::Engine::setCurrent(nullptr);
}

}  // namespace
}  // namespace wf
