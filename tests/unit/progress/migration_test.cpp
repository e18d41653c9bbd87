// The record's schema steps from stores of every earlier version, each built with the steps as
// they shipped and filled with rows, as a child's device would hold them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "content/record_export.h"
#include "progress/events.h"
#include "progress/notebook_store.h"
#include "progress/record_store.h"
#include "progress/schema.h"
#include "support/scratch_dir.h"
#include "support/shipped_schema.h"

namespace wf {
namespace {

using engine::SqlRow;
using engine::SqlValue;

// The rows each version could hold, written with that version's own statements.
const std::vector<std::vector<engine::SqlStatement>> kRowsOf = {
    {},
    {{"INSERT INTO outbox (postid, url, body, queued) VALUES ('p1', 'http://x/f', 'a=1', 5)", {}}},
    {{"INSERT INTO notebook (book, unit, word, box, due, wrong, typed) VALUES "
      "(1, 1, 'cat', 2, 1780000000, 3, 'kat'), (2, 4, 'dog', 1, 1780086400, 1, 'dgo'), "
      "(9, 1, 'owl', 1, 0, 1, ''), (1, 3, 'cat', 1, 0, 1, ''), (2, 1, 'stray', 1, 0, 1, '')",
      {}}},
    {{"INSERT INTO record_words (book, unit, word, seen, heard, answered, last_right, wrong) "
      "VALUES (1, 1, 'cat', 2, 1, 1780000000, 0, 3), (2, 4, 'dog', 0, 0, 1780000001, 1, 1)",
      {}},
     {"INSERT INTO record_spellings VALUES (1, 1, 'cat', 'kat', 3, 1780000000)", {}},
     {"INSERT INTO record_rounds (book, units, type, source, questions, right_answers, started, "
      "ended) VALUES (2, '4', 1, 'test', 5, 4, 1780000000, 1780000100)",
      {}},
     {"INSERT INTO record_unit_stars VALUES (2, 4, 2)", {}},
     {"INSERT INTO record_days VALUES (1779984000, 61.5)", {}}},
    {},
};

const std::vector<ShelfBook> kShelf = {{1, 101, {{1, "cat"}, {1, "red"}, {2, "red"}}},
                                       {2, 202, {{4, "dog"}}}};

std::vector<SqlRow> rowsOf(const engine::SettingsStore& store, const std::string& sql) {
  std::vector<SqlRow> rows;
  std::string error;
  EXPECT_TRUE(store.query({sql, {}}, rows, error)) << error;
  return rows;
}

long long count(const engine::SettingsStore& store, const std::string& table) {
  const auto rows = rowsOf(store, "SELECT COUNT(*) FROM " + table);
  return rows.empty() ? -1 : engine::sqlInt(rows[0][0]);
}

// A store at `version` built with the shipped steps, holding a setting and every row the
// steps up to it allow.
std::unique_ptr<engine::SettingsStore> storeAt(const std::string& path, int version) {
  std::string error;
  auto store = engine::SettingsStore::open(path, error);
  EXPECT_TRUE(store && store->isPersistent()) << error;
  EXPECT_TRUE(store->setString("user_id", "1766500000"));
  const std::vector<engine::Migration> steps(test::kShippedSchema.begin(),
                                             test::kShippedSchema.begin() + version);
  EXPECT_EQ(store->migrate(steps, error), version) << error;
  for (int v = 1; v <= version; ++v)
    EXPECT_TRUE(store->run(kRowsOf[static_cast<std::size_t>(v)], error)) << error;
  return store;
}

TEST(Migration, EveryEarlierVersionKeepsItsRowsAndGainsTheBooksIds) {
  for (int version = 0; version <= 4; ++version) {
    SCOPED_TRACE("from version " + std::to_string(version));
    test::ScratchDir dir;
    const std::string path = dir.file("settings.sqlite");
    auto store = storeAt(path, version);
    std::string error;
    EXPECT_EQ(migrateProgress(*store, kShelf, error), progressSchema().back().version) << error;
    EXPECT_EQ(error, "");
    EXPECT_EQ(store->getString("user_id", ""), "1766500000");
    if (version >= 1) {
      EXPECT_EQ(count(*store, "outbox"), 1);
    }
    if (version >= 2) {
      // Shelf index kept, content id filled in; a book the shelf does not have gets 0 and
      // keeps its rows (its words are unknown); rows of words their book does not have go.
      EXPECT_EQ(
          rowsOf(*store,
                 "SELECT book, unit, word, box, due, wrong, typed, book_id FROM "
                 "notebook ORDER BY book"),
          (std::vector<SqlRow>{
              {1LL, 1LL, std::string("cat"), 2LL, 1780000000LL, 3LL, std::string("kat"), 101LL},
              {2LL, 4LL, std::string("dog"), 1LL, 1780086400LL, 1LL, std::string("dgo"), 202LL},
              {9LL, 1LL, std::string("owl"), 1LL, 0LL, 1LL, std::string(""), 0LL}}));
    }
    if (version >= 3) {
      EXPECT_EQ(rowsOf(*store, "SELECT word, seen, wrong, book_id FROM record_words ORDER BY book"),
                (std::vector<SqlRow>{{std::string("cat"), 2LL, 3LL, 101LL},
                                     {std::string("dog"), 0LL, 1LL, 202LL}}));
      EXPECT_EQ(rowsOf(*store, "SELECT times, book_id FROM record_spellings"),
                (std::vector<SqlRow>{{3LL, 101LL}}));
      EXPECT_EQ(rowsOf(*store, "SELECT questions, right_answers, book_id FROM record_rounds"),
                (std::vector<SqlRow>{{5LL, 4LL, 202LL}}));
      EXPECT_EQ(rowsOf(*store, "SELECT stars, book_id FROM record_unit_stars"),
                (std::vector<SqlRow>{{2LL, 202LL}}));
      // The day keeps the local date it had when the step ran.
      EXPECT_EQ(rowsOf(*store, "SELECT day, date FROM record_days"),
                (std::vector<SqlRow>{{1779984000LL, localDateText(1779984000)}}));
      // What the parent area reads still reads.
      std::string readError;
      const BookProgress p = readBookProgress(*store, 1, {{1, "cat"}}, 1780000000, readError);
      EXPECT_EQ(readError, "");
      EXPECT_EQ(p.wordsSeen, 1);
      ASSERT_EQ(p.oftenWrong.size(), 1u);
      EXPECT_EQ(p.oftenWrong[0].typical, "kat");
    }
    // The file as it was is kept beside the store, for any version that held something.
    const std::string backup = backupPathOf(path, version);
    ASSERT_TRUE(std::filesystem::exists(backup));
    auto old = engine::SettingsStore::open(backup, error);
    ASSERT_TRUE(old) << error;
    EXPECT_EQ(old->schemaVersion(), version);
    EXPECT_EQ(old->getString("user_id", ""), "1766500000");
    if (version >= 2) {
      EXPECT_EQ(count(*old, "notebook"), 5);
    }
    // A new answer after the move writes both ids.
    AnswerEvent answer;
    answer.word = {1, 2, "red", 101};
    answer.typed = "rde";
    answer.when = 1780100000;
    AnswerStored stored;
    ASSERT_TRUE(storeAnswer(*store, answer, stored, error)) << error;
    EXPECT_EQ(rowsOf(*store, "SELECT book_id FROM notebook WHERE word = 'red'"),
              (std::vector<SqlRow>{{101LL}}));
  }
}

TEST(Migration, AFreshStoreIsNotCopiedAside) {
  test::ScratchDir dir;
  std::string error;
  auto store = engine::SettingsStore::open(dir.file("settings.sqlite"), error);
  ASSERT_TRUE(store) << error;
  EXPECT_EQ(migrateProgress(*store, kShelf, error), progressSchema().back().version) << error;
  EXPECT_FALSE(std::filesystem::exists(backupPathOf(dir.file("settings.sqlite"), 0)));
}

TEST(Migration, AFailingStepIsRolledBackAndTheStoreStaysAtTheStepBefore) {
  test::ScratchDir dir;
  const std::string path = dir.file("settings.sqlite");
  auto store = storeAt(path, 4);
  std::string error;
  // A column the step adds already there (as a hand-edited store could have it): the step's
  // ALTER fails after it has altered the tables before it.
  ASSERT_TRUE(store->run({{"ALTER TABLE record_unit_stars ADD COLUMN book_id TEXT", {}}}, error))
      << error;
  EXPECT_EQ(migrateProgress(*store, kShelf, error), 4);
  EXPECT_NE(error.find("schema step 5"), std::string::npos) << error;
  EXPECT_EQ(store->schemaVersion(), 4);
  // Nothing of the step is left: the notebook has no book_id column, its rows are whole.
  std::vector<SqlRow> rows;
  std::string readError;
  EXPECT_FALSE(store->query({"SELECT book_id FROM notebook", {}}, rows, readError));
  EXPECT_EQ(count(*store, "notebook"), 5);
  EXPECT_EQ(count(*store, "record_words"), 2);
  EXPECT_EQ(store->getString("user_id", ""), "1766500000");
  // The settings stay usable.
  EXPECT_TRUE(store->setInt("currentBookNo", 2));
}

TEST(Migration, NoCopyNoStep) {
  test::ScratchDir dir;
  const std::string path = dir.file("settings.sqlite");
  auto store = storeAt(path, 3);
  // Something that is not a file where the copy would be made.
  std::filesystem::create_directories(backupPathOf(path, 3) + ".part/held");
  std::string error;
  EXPECT_EQ(migrateProgress(*store, kShelf, error), 3);
  EXPECT_NE(error, "");
  EXPECT_EQ(store->schemaVersion(), 3);
  EXPECT_FALSE(std::filesystem::exists(backupPathOf(path, 3)));
}

TEST(Migration, AStoreFromANewerVersionIsLeftUntouchedAndStillWorks) {
  test::ScratchDir dir;
  const std::string path = dir.file("settings.sqlite");
  {
    std::string error;
    auto store = engine::SettingsStore::open(path, error);
    ASSERT_TRUE(store) << error;
    ASSERT_EQ(migrateProgress(*store, kShelf, error), progressSchema().back().version) << error;
    // What a later version added: a table of its own and a higher version.
    ASSERT_TRUE(store->run(
        {{"CREATE TABLE later_table (x INTEGER)", {}}, {"INSERT INTO later_table VALUES (7)", {}}},
        error))
        << error;
    ASSERT_TRUE(store->execute({"PRAGMA user_version = 99", {}}, nullptr, error)) << error;
  }
  std::string error;
  auto store = engine::SettingsStore::open(path, error);
  ASSERT_TRUE(store) << error;
  EXPECT_EQ(migrateProgress(*store, kShelf, error), 99);
  EXPECT_EQ(error, "");
  EXPECT_EQ(store->schemaVersion(), 99);
  EXPECT_EQ(count(*store, "later_table"), 1);
  EXPECT_FALSE(std::filesystem::exists(backupPathOf(path, 99)));
  // The app's own events still store and read.
  RecordedWord cat{1, 1, "cat", 101};
  EXPECT_TRUE(storeCardShown(*store, cat, error)) << error;
  AnswerEvent answer;
  answer.word = cat;
  answer.when = 1780000000;
  AnswerStored stored;
  EXPECT_TRUE(storeAnswer(*store, answer, stored, error)) << error;
  EXPECT_TRUE(stored.notebook.written);
  EXPECT_EQ(readWordMarks(*store, 1, {{1, "cat"}}, error).size(), 1u);
}

}  // namespace
}  // namespace wf
