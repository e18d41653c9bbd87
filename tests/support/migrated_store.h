/*
 * Gives each test its own store on disk, migrated before the test body runs; a failed open or
 * migration ends the setup with a fatal failure.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/storage/settings_store.h"
#include "progress/schema.h"
#include "support/scratch_dir.h"

namespace wf::test {

// A store on disk with the record's whole schema, book 1 stored as book id 101.
class MigratedStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    store = engine::SettingsStore::open(dir.file("settings.sqlite"), error);
    ASSERT_TRUE(store && store->isPersistent()) << error;
    ASSERT_EQ(migrateProgress(*store, {{1, 101, {}}}, error), progressSchema().back().version)
        << error;
  }
  // Returns -1 when no row came back, so a failed query differs from an empty table's 0.
  long long count(const std::string& table) {
    std::vector<engine::SqlRow> rows;
    std::string error;
    EXPECT_TRUE(store->query({"SELECT COUNT(*) FROM " + table, {}}, rows, error)) << error;
    return rows.empty() ? -1 : engine::sqlInt(rows[0][0]);
  }
  // Declared before the store so that the store is destroyed first, while its folder still exists.
  ScratchDir dir;
  std::unique_ptr<engine::SettingsStore> store;
};

}  // namespace wf::test
