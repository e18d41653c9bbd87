/*
 * Checks what script expectations rest on: matching a trace entry by its fields, the log that
 * hands out written lines in order, and the read-only query for one database cell. Entries come
 * from a real Trace through its observer, so matching is tried on the line as the trace writes it.
 * The log has a reading position that take moves forward and find leaves alone, while lastLines
 * pays it no heed. The query test fills a settings file through the store and then reads it by
 * path.
 */
#include "engine/automation/trace_log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "engine/storage/row_query.h"
#include "engine/storage/settings_store.h"
#include "support/scratch_dir.h"

namespace wf::engine {
namespace {

using Fields = std::vector<std::pair<std::string, std::string>>;

// The entry a Trace hands its observer for one record.
Trace::Entry recorded(std::string_view ev, std::initializer_list<Trace::Field> fields) {
  Trace trace;
  Trace::Entry out;
  // The observer writes into the local out, so record has to call it before returning; a later
  // call would come too late for the return below.
  trace.setObserver([&](const Trace::Entry& e) { out = e; });
  trace.record(ev, fields);
  return out;
}

TEST(TraceLogTest, FieldsAreComparedAsTheirTextInTheLine) {
  Trace::Entry e = recorded("answer", {{"word", Value("good bye")},
                                       {"n", Value(3)},
                                       {"right", Value(true)},
                                       {"due", Value(1767225600.0)},
                                       {"speed", Value(0.75)}});
  // The double 1767225600.0 is written without fraction or exponent, so a script compares it with
  // plain digits.
  EXPECT_EQ(e.line, R"({"t":0,"ev":"answer","word":"good bye","n":3,"right":true,"due":1767225600,)"
                    R"("speed":0.75})");
  // An empty list matches on the event name alone. Otherwise a value must equal the whole text
  // without its JSON quotes: 3 matches n but 3.0 does not, and good is not good bye. An absent
  // field does not match even an empty value.
  const std::pair<Fields, bool> cases[] = {
      {{}, true},
      {{{"word", "good bye"}}, true},
      {{{"n", "3"}, {"right", "true"}}, true},
      {{{"due", "1767225600"}, {"speed", "0.75"}}, true},
      {{{"word", "good"}}, false},
      {{{"word", "\"good bye\""}}, false},
      {{{"right", "1"}}, false},
      {{{"n", "3.0"}}, false},
      {{{"missing", ""}}, false},
  };
  for (const auto& [fields, match] : cases) {
    EXPECT_EQ(traceEntryMatches(e, "answer", fields), match) << ::testing::PrintToString(fields);
  }
  EXPECT_FALSE(traceEntryMatches(e, "answers", {}));
}

TEST(TraceLogTest, AMatchConsumesItsLineAndAllBeforeIt) {
  TraceLog log;
  log.add(recorded("gate-ask", {{"a", Value(13)}}));
  log.add(recorded("answer", {{"right", Value(false)}}));
  log.add(recorded("answer", {{"right", Value(true)}}));
  log.add(recorded("gate-ask", {{"a", Value(14)}}));
  // Looking does not consume.
  EXPECT_EQ(log.find("answer", {{"right", "false"}}), R"({"t":0,"ev":"answer","right":false})");
  // This matches the third line, so the position moves past the first two as well, and no answer
  // is left to find.
  EXPECT_TRUE(log.take("answer", {{"right", "true"}}));
  EXPECT_EQ(log.find("answer", {}), "");
  // The earlier lines went with the match; the later one is still there, once.
  EXPECT_FALSE(log.take("answer", {{"right", "false"}}));
  EXPECT_FALSE(log.take("gate-ask", {{"a", "13"}}));
  EXPECT_TRUE(log.take("gate-ask", {{"a", "14"}}));
  EXPECT_FALSE(log.take("gate-ask", {}));
  // What a failure shows: the last lines written, matched or not.
  auto last = log.lastLines(2);
  ASSERT_EQ(last.size(), 2u);
  EXPECT_EQ(last[1], R"({"t":0,"ev":"gate-ask","a":14})");
}

TEST(RowQueryTest, TheFirstCellOfAReadOnlyQuery) {
  test::ScratchDir dir;
  std::string path = dir.file("settings.sqlite");
  std::string error;
  {
    // The store lives only in this block, so the queries below run after it is gone.
    auto store = SettingsStore::open(path, error);
    ASSERT_TRUE(store) << error;
    ASSERT_TRUE(store->setInt("currentBookNo", 3));
  }
  struct Case {
    const char* sql;
    bool ok;
    std::optional<std::string> value;
    bool noRow;
  };
  // noRow tells an empty result from a NULL cell, since value is unset in both. A closing
  // semicolon passes, but a second statement behind it does not, so no DELETE can ride along with
  // a SELECT.
  const Case cases[] = {
      {"SELECT value FROM settings WHERE key = 'currentBookNo'", true, "3", false},
      {"SELECT count(*) FROM settings", true, "1", false},
      {"SELECT NULL", true, std::nullopt, false},
      {"SELECT value FROM settings WHERE key = 'none'", true, std::nullopt, true},
      {"SELECT 1;", true, "1", false},
      {"DELETE FROM settings", false, std::nullopt, false},
      {"SELECT 1; DELETE FROM settings", false, std::nullopt, false},
      {"PRAGMA journal_mode=DELETE", false, std::nullopt, false},
      {"SELECT * FROM no_such_table", false, std::nullopt, false},
      {"", false, std::nullopt, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sql);
    RowQueryResult r = queryFirstCell(path, c.sql);
    EXPECT_EQ(r.ok, c.ok) << r.error;
    if (!c.ok) {
      EXPECT_FALSE(r.error.empty());
      continue;
    }
    EXPECT_EQ(r.value, c.value);
    EXPECT_EQ(r.noRow, c.noRow);
  }
  // The refused statements changed nothing.
  EXPECT_EQ(queryFirstCell(path, "SELECT count(*) FROM settings").value, "1");
  // A database that is not there is not made.
  EXPECT_FALSE(queryFirstCell(dir.file("none.sqlite"), "SELECT 1").ok);
  // SQLite's plain open creates a missing file, so the query has to open the database in a way
  // that does not.
  EXPECT_FALSE(std::filesystem::exists(dir.file("none.sqlite")));
}

}  // namespace
}  // namespace wf::engine
