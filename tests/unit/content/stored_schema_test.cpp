/*
 * Runs the stored schema's steps on a fresh settings store: versions must rise strictly from above
 * 0, migrate must return the last one, and the closing query fails if outbox lacks a column it
 * names.
 */
#include "content/stored_schema.h"

#include <gtest/gtest.h>

#include "support/scratch_dir.h"

namespace wf {
namespace {

TEST(StoredSchema, EveryStepAppliesToAFreshStoreInIncreasingOrder) {
  int last = 0;
  for (const auto& step : storedSchema()) {
    EXPECT_GT(step.version, last) << "steps are numbered upwards, one number each";
    last = step.version;
  }
  test::ScratchDir dir;
  std::string error;
  auto store = engine::SettingsStore::open(dir.file("settings.sqlite"), error);
  ASSERT_TRUE(store->isPersistent()) << error;
  EXPECT_EQ(store->migrate(storedSchema(), error), last) << error;
  std::vector<engine::SqlRow> rows;
  EXPECT_TRUE(store->query({"SELECT postid, url, body, queued FROM outbox", {}}, rows, error))
      << error;
}

}  // namespace
}  // namespace wf
