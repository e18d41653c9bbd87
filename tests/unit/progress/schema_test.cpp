/*
 * Guards the two ways the progress tables come into being: the numbered steps of progressSchema(),
 * and remakeMissingTables(), whose result must match storedTables(). If the two drifted apart, a
 * store that lost a table would get it back in another shape. The tests therefore build one store
 * each way and compare them through SQLite's own catalogue. The last test drops tables from a
 * store in use and brings them back through migrateProgress().
 */
#include "progress/schema.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "progress/events.h"

#include "support/scratch_dir.h"

namespace wf {
namespace {

TEST(ProgressSchema, EveryStepAppliesToAFreshStoreInIncreasingOrder) {
  // Starting at 0 also demands a first version above 0. Gaps between the numbers pass; repeats and
  // steps back do not.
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

// A table's shape: its columns (name, type, not null, default, key) and its indexes' columns.
std::vector<engine::SqlRow> shapeOf(const engine::SettingsStore& store, const std::string& table) {
  // A table that does not exist gives an empty shape and no error, so two stores both lacking it
  // would look equal. The caller compares the table lists as well for that reason.
  std::vector<engine::SqlRow> shape;
  std::vector<engine::SqlRow> rows;
  std::string error;
  EXPECT_TRUE(store.query({"SELECT name, type, \"notnull\", dflt_value, pk FROM "
                           "pragma_table_info(?) ORDER BY cid",
                           {table}},
                          rows, error))
      << error;
  shape = rows;
  // index_xinfo also lists columns that are not part of the key, such as the rowid; key = 1 leaves
  // them out. Sorting by index name makes the order in which indexes were made irrelevant.
  EXPECT_TRUE(store.query({"SELECT il.name, ix.seqno, ix.name, ix.desc FROM pragma_index_list(?1) "
                           "il, pragma_index_xinfo(il.name) ix WHERE ix.key = 1 "
                           "ORDER BY il.name, ix.seqno",
                           {table}},
                          rows, error))
      << error;
  shape.insert(shape.end(), rows.begin(), rows.end());
  return shape;
}

std::vector<std::string> tablesOf(const engine::SettingsStore& store) {
  std::vector<engine::SqlRow> rows;
  std::string error;
  EXPECT_TRUE(store.query({"SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT IN "
                           "('settings', 'sqlite_sequence') ORDER BY name",
                           {}},
                          rows, error))
      << error;
  std::vector<std::string> names;
  for (const auto& row : rows) names.push_back(engine::sqlText(row[0]));
  return names;
}

// The tables as the steps leave them and as they are made again are the same tables.
TEST(ProgressSchema, TheTablesMadeAgainAreTheTablesTheStepsMake) {
  test::ScratchDir dir;
  std::string error;
  auto stepped = engine::SettingsStore::open(dir.file("stepped.sqlite"), error);
  ASSERT_EQ(stepped->migrate(progressSchema(), error), progressSchema().back().version) << error;
  auto remade = engine::SettingsStore::open(dir.file("remade.sqlite"), error);
  // No step has run on this store, so each listed table is missing and has to be made.
  const std::vector<std::string> names = remakeMissingTables(*remade, error);
  EXPECT_EQ(error, "");
  std::vector<std::string> listed;
  for (const StoredTable& t : storedTables()) listed.push_back(t.name);
  // Compared before the sort below, because the names come back in the order of storedTables(),
  // while tablesOf() gives them by name.
  EXPECT_EQ(names, listed);
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(tablesOf(*stepped), listed) << "every table the steps make is listed";
  EXPECT_EQ(tablesOf(*remade), listed);
  for (const std::string& table : listed) {
    SCOPED_TRACE(table);
    EXPECT_EQ(shapeOf(*remade, table), shapeOf(*stepped, table));
  }
}

// A table dropped (or lost with a damaged page) is made again at the next start, and answers
// are stored again; the other tables keep their rows.
TEST(ProgressSchema, AMissingTableIsMadeAgainAtStart) {
  test::ScratchDir dir;
  std::string error;
  auto store = engine::SettingsStore::open(dir.file("settings.sqlite"), error);
  ASSERT_EQ(migrateProgress(*store, {}, error), progressSchema().back().version) << error;
  AnswerEvent answer;
  answer.word = {1, 1, "cat", 7};
  answer.when = 1780000000;
  AnswerStored stored;
  ASSERT_TRUE(storeAnswer(*store, answer, stored, error)) << error;
  ASSERT_TRUE(store->run({{"DROP TABLE notebook", {}}, {"DROP TABLE record_spellings", {}}}, error))
      << error;
  answer.word.word = "dog";
  EXPECT_FALSE(storeAnswer(*store, answer, stored, error)) << "no notebook, no answer";
  error.clear();
  EXPECT_EQ(migrateProgress(*store, {}, error), progressSchema().back().version);
  EXPECT_EQ(error, "");
  ASSERT_TRUE(storeAnswer(*store, answer, stored, error)) << error;
  std::vector<engine::SqlRow> rows;
  ASSERT_TRUE(store->query({"SELECT word FROM notebook", {}}, rows, error)) << error;
  // A table made again starts empty: cat, answered before the drop, is not brought back.
  EXPECT_EQ(rows, (std::vector<engine::SqlRow>{{std::string("dog")}}));
  ASSERT_TRUE(store->query({"SELECT word FROM record_words ORDER BY word", {}}, rows, error));
  EXPECT_EQ(rows, (std::vector<engine::SqlRow>{{std::string("cat")}, {std::string("dog")}}));
}

}  // namespace
}  // namespace wf
