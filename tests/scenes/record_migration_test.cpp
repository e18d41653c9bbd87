// The real app started on a store an earlier version left: its rows move on to the last schema
// step with the books' content ids, the file as it was is kept aside, and a store a newer
// version left is not touched.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "content/book_id.h"
#include "content/book_words.h"
#include "content/content_keys.h"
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
  // The script ends one second after the shelf appears, so the app leaves by itself and the
  // callers can check its exit code.
  const std::string script = scratch.write("shelf.txt", "until-scene MenuSence 20\nwait 1\n");
  return test::runProcess(
      {std::string(WF_TEST_BINARY_DIR) + "/wordfinch", "--headless", "--resources",
       std::string(WF_TEST_BINARY_DIR) + "/resources/", "--writable", data, "--now", "1781082000",
       "--script", script, "--trace", scratch.file("trace.jsonl")},
      scratch.path());
}

// EXPECT is used because gtest's ASSERT macros cannot return from a function that yields a value.
// After a failed query the caller's comparison still runs, on whatever rows holds.
std::vector<SqlRow> rowsOf(const engine::SettingsStore& store, const std::string& sql) {
  std::vector<SqlRow> rows;
  std::string error;
  EXPECT_TRUE(store.query({sql, {}}, rows, error)) << error;
  return rows;
}

TEST(RecordMigrationTest, TheAppMovesAnEarlierStoreOnAndKeepsItsCopy) {
  std::string error;
  engine::Configuration catalogue;
  ASSERT_TRUE(
      catalogue.loadCatalogue(std::string(WF_TEST_BINARY_DIR) + "/resources/strings.plist", error))
      << error;
  const long long id1 = bookIdOf(catalogue, 1).value;
  const long long id2 = bookIdOf(catalogue, 2).value;
  // Neither id may be 0, or the book_id comparisons at the end could match a column that was never
  // filled in.
  ASSERT_NE(id1, 0);
  ASSERT_NE(id2, 0);
  const engine::ValueMap& dict = catalogue.getMap(kWordDictionaryKey);
  const std::vector<WordKey> words1 = bookWordKeys(dict, 1);
  const std::vector<WordKey> words2 = bookWordKeys(dict, 2);
  ASSERT_FALSE(words1.empty());
  ASSERT_FALSE(words2.empty());
  // Two words the catalogue really holds, one from each book, so both rows should survive and each
  // must get its own book's id.
  const WordKey a = words1.front();
  const WordKey b = words2.back();

  test::ScratchDir scratch;
  const std::string data = scratch.file("data/");
  // The store is opened here before the app has ever run, so its directory has to be made first.
  std::filesystem::create_directories(data);
  const std::string path = data + "settings.sqlite";
  {
    // The inner block closes this store before the app is launched on the same file.
    auto store = engine::SettingsStore::open(path, error);
    ASSERT_TRUE(store && store->isPersistent()) << error;
    ASSERT_TRUE(store->setString("user_id", "1766500000"));
    // Only the shipped steps are applied, which leaves the store at version 4 for the app to move
    // on from.
    ASSERT_EQ(store->migrate(test::kShippedSchema, error), 4) << error;
    const auto unit = [](const WordKey& k) {
      return engine::SqlValue(static_cast<long long>(k.unit));
    };
    // The rows are written without any book_id. Two notebook rows hold real words and the third
    // holds one that book 1 lacks, so the app's start must fill in two ids and drop one row.
    ASSERT_TRUE(
        store->run({{"INSERT INTO notebook (book, unit, word, box, due, wrong, typed) VALUES "
                     "(1, ?, ?, 2, 1780000000, 3, 'kat'), (2, ?, ?, 1, 0, 1, ''), "
                     "(1, 1, 'no such word', 1, 0, 1, '')",
                     {unit(a), a.word, unit(b), b.word}},
                    {"INSERT INTO record_words (book, unit, word, seen) VALUES (1, ?, ?, 4)",
                     {unit(a), a.word}}},
                   error))
        << error;
  }
  const test::ProcessResult run = launch(scratch, data);
  ASSERT_EQ(run.exitCode, 0) << run.err;

  auto store = engine::SettingsStore::open(path, error);
  ASSERT_TRUE(store) << error;
  // The target is read from the schema itself, so adding a step does not break this check.
  EXPECT_EQ(store->schemaVersion(), progressSchema().back().version);
  EXPECT_EQ(store->getString("user_id", ""), "1766500000");
  // Both ids filled in from the catalogue; the row of a word book 1 does not have is gone.
  EXPECT_EQ(rowsOf(*store, "SELECT book, word, box, wrong, book_id FROM notebook ORDER BY book"),
            (std::vector<SqlRow>{{1LL, a.word, 2LL, 3LL, id1}, {2LL, b.word, 1LL, 1LL, id2}}));
  EXPECT_EQ(rowsOf(*store, "SELECT seen, book_id FROM record_words"),
            (std::vector<SqlRow>{{4LL, id1}}));
  // The copy is looked up by the version the store had before the move, here 4.
  auto old = engine::SettingsStore::open(backupPathOf(path, 4), error);
  ASSERT_TRUE(old) << error;
  EXPECT_EQ(old->schemaVersion(), 4);
  // Three rows here against two in the live store show that the copy was taken before the unknown
  // word's row was removed.
  EXPECT_EQ(rowsOf(*old, "SELECT COUNT(*) FROM notebook"), (std::vector<SqlRow>{{3LL}}));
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
    // The store is brought to the last step before its number is raised; the other way round, this
    // call would itself meet a store from a newer version.
    ASSERT_EQ(migrateProgress(*store, {}, error), progressSchema().back().version) << error;
    ASSERT_TRUE(store->run({{"CREATE TABLE later_table (x INTEGER)", {}}}, error)) << error;
    // SQLite keeps user_version in the database file, and schemaVersion() gives it back as 99
    // after the run. The extra table stands for content that the running app knows nothing of.
    ASSERT_TRUE(store->execute({"PRAGMA user_version = 99", {}}, nullptr, error)) << error;
  }
  const test::ProcessResult run = launch(scratch, data);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  std::string error;
  auto store = engine::SettingsStore::open(path, error);
  ASSERT_TRUE(store) << error;
  EXPECT_EQ(store->schemaVersion(), 99);
  // A count of 0 means the table is still there and empty; had it been dropped, the query itself
  // would fail inside rowsOf.
  EXPECT_EQ(rowsOf(*store, "SELECT COUNT(*) FROM later_table"), (std::vector<SqlRow>{{0LL}}));
  // A copy belongs to a migration, and none may start here, so no file named for version 99 may
  // appear.
  EXPECT_FALSE(std::filesystem::exists(backupPathOf(path, 99)));
}

}  // namespace
}  // namespace wf
