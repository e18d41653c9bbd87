// The real app started on a store an earlier version left: its rows move on to the last schema
// step with the books' content ids, the file as it was is kept aside, and a store a newer
// version left is not touched.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "content/book_id.h"
#include "engine/storage/configuration.h"
#include "engine/storage/settings_store.h"
#include "progress/schema.h"
#include "support/process.h"
#include "support/scratch_dir.h"
#include "support/shipped_schema.h"

namespace wf {
namespace {

using engine::SqlRow;

// Launches the shipped app on `data`, to the shelf and out.
test::ProcessResult launch(test::ScratchDir& scratch, const std::string& data) {
  const std::string script = scratch.write("shelf.txt", "until-scene MenuSence 20\nwait 1\n");
  return test::runProcess(
      {std::string(WF_TEST_BINARY_DIR) + "/wordfinch", "--headless", "--resources",
       std::string(WF_TEST_BINARY_DIR) + "/resources/", "--writable", data, "--now", "1781082000",
       "--script", script, "--trace", scratch.file("trace.jsonl")},
      scratch.path());
}

std::vector<SqlRow> rowsOf(const engine::SettingsStore& store, const std::string& sql) {
  std::vector<SqlRow> rows;
  std::string error;
  EXPECT_TRUE(store.query({sql, {}}, rows, error)) << error;
  return rows;
}

TEST(RecordMigrationTest, TheAppMovesAnEarlierStoreOnAndKeepsItsCopy) {
  test::ScratchDir scratch;
  const std::string data = scratch.file("data/");
  std::filesystem::create_directories(data);
  const std::string path = data + "settings.sqlite";
  {
    std::string error;
    auto store = engine::SettingsStore::open(path, error);
    ASSERT_TRUE(store && store->isPersistent()) << error;
    ASSERT_TRUE(store->setString("user_id", "1766500000"));
    ASSERT_EQ(store->migrate(test::kShippedSchema, error), 4) << error;
    ASSERT_TRUE(store->run(
        {{"INSERT INTO notebook (book, unit, word, box, due, wrong, typed) VALUES "
          "(1, 1, 'cat', 2, 1780000000, 3, 'kat'), (2, 1, 'dog', 1, 0, 1, '')",
          {}},
         {"INSERT INTO record_words (book, unit, word, seen) VALUES (1, 1, 'cat', 4)", {}}},
        error))
        << error;
  }
  const test::ProcessResult run = launch(scratch, data);
  ASSERT_EQ(run.exitCode, 0) << run.err;

  std::string error;
  engine::Configuration catalogue;
  ASSERT_TRUE(
      catalogue.loadCatalogue(std::string(WF_TEST_BINARY_DIR) + "/resources/strings.plist", error))
      << error;
  const long long id1 = bookIdOf(catalogue, 1).value;
  const long long id2 = bookIdOf(catalogue, 2).value;
  ASSERT_NE(id1, 0);
  ASSERT_NE(id2, 0);
  auto store = engine::SettingsStore::open(path, error);
  ASSERT_TRUE(store) << error;
  EXPECT_EQ(store->schemaVersion(), progressSchema().back().version);
  EXPECT_EQ(store->getString("user_id", ""), "1766500000");
  EXPECT_EQ(rowsOf(*store,
                   "SELECT book, word, box, wrong, typed, book_id FROM notebook "
                   "ORDER BY book"),
            (std::vector<SqlRow>{{1LL, std::string("cat"), 2LL, 3LL, std::string("kat"), id1},
                                 {2LL, std::string("dog"), 1LL, 1LL, std::string(""), id2}}));
  EXPECT_EQ(rowsOf(*store, "SELECT seen, book_id FROM record_words"),
            (std::vector<SqlRow>{{4LL, id1}}));
  auto old = engine::SettingsStore::open(backupPathOf(path, 4), error);
  ASSERT_TRUE(old) << error;
  EXPECT_EQ(old->schemaVersion(), 4);
  EXPECT_EQ(rowsOf(*old, "SELECT COUNT(*) FROM notebook"), (std::vector<SqlRow>{{2LL}}));
}

TEST(RecordMigrationTest, AStoreFromANewerVersionIsLeftAsItIsAndTheAppRuns) {
  test::ScratchDir scratch;
  const std::string data = scratch.file("data/");
  std::filesystem::create_directories(data);
  const std::string path = data + "settings.sqlite";
  {
    std::string error;
    auto store = engine::SettingsStore::open(path, error);
    ASSERT_TRUE(store) << error;
    ASSERT_EQ(migrateProgress(*store, {}, error), progressSchema().back().version) << error;
    ASSERT_TRUE(store->run({{"CREATE TABLE later_table (x INTEGER)", {}}}, error)) << error;
    ASSERT_TRUE(store->execute({"PRAGMA user_version = 99", {}}, nullptr, error)) << error;
  }
  const test::ProcessResult run = launch(scratch, data);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  std::string error;
  auto store = engine::SettingsStore::open(path, error);
  ASSERT_TRUE(store) << error;
  EXPECT_EQ(store->schemaVersion(), 99);
  EXPECT_EQ(rowsOf(*store, "SELECT COUNT(*) FROM later_table"), (std::vector<SqlRow>{{0LL}}));
  EXPECT_FALSE(std::filesystem::exists(backupPathOf(path, 99)));
}

}  // namespace
}  // namespace wf
