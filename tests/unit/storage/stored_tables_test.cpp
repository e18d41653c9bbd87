/*
 * Exercises SettingsStore as a SQL database that also holds named settings: numbered schema steps,
 * runs of statements with bound values, and queries. Each test opens a database file in its own
 * scratch folder, raises the schema with migrate, writes through run or the setters, and reads
 * back through query or rowsOf. The tables have to exist before a run can fill them, so migrate
 * comes before the SQL on them. Tests share the step list and two helpers, but no stored data.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/storage/settings_store.h"
#include "support/scratch_dir.h"

namespace wf::engine {
namespace {

// Later tests lean on these constraints: a repeated word breaks the primary key, and an unbound
// box breaks NOT NULL. Step 2 is one string, joined from two literals, that holds two statements,
// so the semicolon between them is needed.
const std::vector<Migration> kSteps = {
    {1, "CREATE TABLE outbox (id INTEGER PRIMARY KEY, body TEXT NOT NULL)"},
    {2,
     "CREATE TABLE notebook (word TEXT PRIMARY KEY, box INTEGER NOT NULL);"
     "CREATE INDEX notebook_box ON notebook (box)"},
};

std::unique_ptr<SettingsStore> openStore(const std::string& path) {
  std::string error;
  auto store = SettingsStore::open(path, error);
  EXPECT_TRUE(error.empty()) << error;
  return store;
}

// Runs the text with no bound values, so a ?1 in it reads as NULL. A failed query is reported here
// without ending the calling test.
std::vector<SqlRow> rowsOf(const SettingsStore& store, const std::string& sql) {
  std::vector<SqlRow> rows;
  std::string error;
  EXPECT_TRUE(store.query({sql, {}}, rows, error)) << error;
  return rows;
}

TEST(StoredTables, StepsRunOnceInOrderAndKeepTheirRowsAcrossReopening) {
  test::ScratchDir dir;
  const std::string path = dir.file("settings.sqlite");
  {
    // The inner block destroys this store before the file is opened again, so the second store
    // must find the table, the row and the setting in the file.
    auto store = openStore(path);
    std::string error;
    EXPECT_EQ(store->migrate({kSteps[0]}, error), 1) << error;
    ASSERT_TRUE(store->run({{"INSERT INTO outbox (body) VALUES (?1)", {std::string("a")}}}, error))
        << error;
    ASSERT_TRUE(store->setInt("currentBookNo", 4));
  }
  auto store = openStore(path);
  std::string error;
  // Step 1 is not run again (its CREATE would fail); only step 2 is added.
  EXPECT_EQ(store->migrate(kSteps, error), 2) << error;
  EXPECT_EQ(store->schemaVersion(), 2);
  auto rows = rowsOf(*store, "SELECT body FROM outbox");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(sqlText(rows[0][0]), "a");
  EXPECT_EQ(store->getInt("currentBookNo", 0), 4);
  EXPECT_TRUE(rowsOf(*store, "SELECT word FROM notebook").empty());
}

TEST(StoredTables, AFailingStepStopsBeforeItAndLeavesTheSettings) {
  test::ScratchDir dir;
  auto store = openStore(dir.file("settings.sqlite"));
  ASSERT_TRUE(store->setBool("isKbBook2DownFinish", true));
  std::string error;
  // Step 2 lacks its closing parenthesis and cannot be parsed. Step 3 is valid on its own, so a
  // migrate that carried on after the failure would end at version 3 instead of 1.
  std::vector<Migration> steps = {kSteps[0], {2, "CREATE TABLE broken (x"}, {3, "SELECT 1"}};
  EXPECT_EQ(store->migrate(steps, error), 1);
  EXPECT_NE(error.find("schema step 2"), std::string::npos) << error;
  EXPECT_EQ(store->schemaVersion(), 1);
  EXPECT_TRUE(store->getBool("isKbBook2DownFinish", false));
  // A database newer than every step we know is left as it is.
  store = nullptr;
  auto again = openStore(dir.file("settings.sqlite"));
  // The schema version is SQLite's user_version. With 9 stored there, steps 1 and 2 both count as
  // done, and migrate returns 9 unchanged.
  ASSERT_TRUE(again->run({{"PRAGMA user_version = 9", {}}}, error)) << error;
  EXPECT_EQ(again->migrate(kSteps, error), 9);
}

TEST(StoredTables, StatementsOfOneRunAreStoredTogetherOrNotAtAll) {
  test::ScratchDir dir;
  auto store = openStore(dir.file("settings.sqlite"));
  std::string error;
  ASSERT_EQ(store->migrate(kSteps, error), 2) << error;
  ASSERT_TRUE(
      store->run({{"INSERT INTO notebook VALUES (?1, ?2)", {std::string("bye"), 1LL}}}, error));
  // The second statement breaks the primary key: the first must not stay.
  EXPECT_FALSE(store->run({{"INSERT INTO outbox (body) VALUES ('x')", {}},
                           {"INSERT INTO notebook VALUES (?1, ?2)", {std::string("bye"), 2LL}}},
                          error));
  EXPECT_FALSE(error.empty());
  EXPECT_TRUE(rowsOf(*store, "SELECT * FROM outbox").empty());
  auto rows = rowsOf(*store, "SELECT box FROM notebook");
  ASSERT_EQ(rows.size(), 1u);
  // Still 1, not 2: the refused insert did not overwrite the row already stored for "bye".
  EXPECT_EQ(sqlInt(rows[0][0]), 1);
  // The store goes on working after the failed run.
  EXPECT_TRUE(store->run({{"UPDATE notebook SET box = ?1", {3LL}}}, error)) << error;
}

TEST(StoredTables, ParametersAreBoundNeverSpliced) {
  test::ScratchDir dir;
  auto store = openStore(dir.file("settings.sqlite"));
  std::string error;
  ASSERT_EQ(store->migrate(kSteps, error), 2);
  // Pasted into the statement, the quote would end the literal and the rest would run as SQL.
  // Bound, it is stored and matched as plain text.
  const std::string hostile = "x'); DROP TABLE outbox; --";
  ASSERT_TRUE(store->run({{"INSERT INTO outbox (body) VALUES (?1)", {hostile}}}, error));
  std::vector<SqlRow> rows;
  ASSERT_TRUE(
      store->query({"SELECT body, id FROM outbox WHERE body = ?1", {hostile}}, rows, error));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(sqlText(rows[0][0]), hostile);
  EXPECT_EQ(sqlInt(rows[0][1]), 1);
  // The same integer column also reads as text: id 1 comes back as "1".
  EXPECT_EQ(sqlText(rows[0][1]), "1");
}

TEST(StoredTables, AMissingTableReadsAsNoRowsWithAReason) {
  test::ScratchDir dir;
  auto store = openStore(dir.file("settings.sqlite"));
  std::string error;
  ASSERT_EQ(store->migrate(kSteps, error), 2);
  ASSERT_TRUE(store->run({{"DROP TABLE notebook", {}}}, error));
  // Starts with one row in place, so the empty check below proves that a failed query clears the
  // caller's rows.
  std::vector<SqlRow> rows = {{1LL}};
  EXPECT_FALSE(store->query({"SELECT * FROM notebook", {}}, rows, error));
  EXPECT_TRUE(rows.empty());
  EXPECT_NE(error.find("notebook"), std::string::npos) << error;
  EXPECT_TRUE(store->setInt("still", 1));
}

// Statements are kept prepared from one run to the next: each run binds its own values (none
// are left over from the last), a kept statement follows a change of its table, and more texts
// than are kept still run.
TEST(StoredTables, AKeptStatementBindsAfreshAndFollowsItsTable) {
  test::ScratchDir dir;
  auto store = openStore(dir.file("settings.sqlite"));
  std::string error;
  ASSERT_EQ(store->migrate(kSteps, error), 2);
  const std::string insert = "INSERT INTO notebook VALUES (?1, ?2)";
  ASSERT_TRUE(store->run({{insert, {std::string("a"), 1LL}}}, error)) << error;
  // Box left unbound is NULL, which the table refuses; the 1 of the run before must not stay.
  EXPECT_FALSE(store->run({{insert, {std::string("b")}}}, error));
  EXPECT_TRUE(store->run({{insert, {std::string("c"), 2LL}}}, error)) << error;
  const std::string all = "SELECT * FROM notebook ORDER BY word";
  ASSERT_EQ(rowsOf(*store, all).size(), 2u);
  EXPECT_EQ(rowsOf(*store, all)[0].size(), 2u);
  ASSERT_TRUE(store->run({{"ALTER TABLE notebook ADD COLUMN due INTEGER", {}}}, error)) << error;
  // The same text ran before the column was added. Its star must now give three columns, word, box
  // and due, not the two it gave then.
  const std::vector<SqlRow> rows = rowsOf(*store, all);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].size(), 3u);
  EXPECT_EQ(sqlText(rows[1][0]), "c");
  for (long long i = 0; i < 100; ++i) {
    // With nothing bound the sum is NULL, yet it is still one row. The same text then runs with i
    // bound, so for i = 7 it must give 14.
    const std::vector<SqlRow> sum = rowsOf(*store, "SELECT ?1 + " + std::to_string(i));
    ASSERT_EQ(sum.size(), 1u);
    std::vector<SqlRow> got;
    ASSERT_TRUE(store->query({"SELECT ?1 + " + std::to_string(i), {i}}, got, error)) << error;
    EXPECT_EQ(sqlInt(got[0][0]), 2 * i);
  }
  EXPECT_TRUE(store->setInt("still", 1));
}

}  // namespace
}  // namespace wf::engine
