#include "progress/schema.h"

#include <gtest/gtest.h>

#include "support/scratch_dir.h"

namespace wf {
namespace {

TEST(ProgressSchema, EveryStepAppliesToAFreshStoreInIncreasingOrder) {
  int last = 0;
  for (const auto& step : progressSchema()) {
    EXPECT_GT(step.version, last) << "steps are numbered upwards, one number each";
    last = step.version;
  }
  test::ScratchDir dir;
  std::string error;
  auto store = engine::SettingsStore::open(dir.file("settings.sqlite"), error);
  ASSERT_TRUE(store->isPersistent()) << error;
  EXPECT_EQ(store->migrate(progressSchema(), error), last) << error;
}

}  // namespace
}  // namespace wf
