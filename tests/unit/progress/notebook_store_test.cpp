/*
 * Drives the notebook's spaced review against a real store: wrong answers put a word in, right
 * reviews move it through five boxes with growing intervals, and a right one in the last box takes
 * it out. Writes go through a transaction per answer, as the reads then see it committed. The
 * reads, a summary for the badge and a list of due entries, take the book's words as well, and
 * rows of other words are left out of both. Times are fixed values in UTC, so each expected due
 * can be worked out from kNoon and kMidnight. The later cases put rows in directly or damage the
 * table to reach states that answers alone would not produce.
 */
#include "progress/notebook_store.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/storage/settings_store.h"
#include "progress/schema.h"
#include "support/scoped_time_zone.h"
#include "support/scratch_dir.h"

namespace wf {
namespace {

constexpr WallSeconds kDay = 86400;
// 2026-05-28 12:00 UTC: noon, so "the next day" is 12 hours away.
constexpr WallSeconds kNoon = 1779969600;
// The start of kNoon's day. Dues are counted from it, not from the time of the answer.
constexpr WallSeconds kMidnight = kNoon - kDay / 2;

// The words of the book the tests write to: unit 1 and 2's, and the badge test's many.
const std::vector<WordKey>& bookWords() {
  // Built once, on the first call. "bye" is in two units on purpose: a word is known by its unit
  // and text together.
  static const std::vector<WordKey> words = [] {
    std::vector<WordKey> w = {{1, "a"},       {1, "b"},     {1, "bye"},   {1, "c"},  {1, "d"},
                              {1, "goodbye"}, {1, "later"}, {1, "other"}, {2, "bye"}};
    // The reads skip words that are not in this list, so the badge test's rows need their words
    // here, under the same names "w0", "w1" and so on. Five more than the cap are needed to see
    // the count stop.
    for (std::size_t i = 0; i < kDueCountCap + 5; ++i) {
      std::string word = "w";
      word += std::to_string(i);
      w.push_back({1, word});
    }
    return w;
  }();
  return words;
}

// One answer's notebook part in a transaction of its own, as the answer's event runs it.
bool recordAnswer(engine::SettingsStore& store, int book, int unit, const std::string& word,
                  const std::string& typed, bool right, AnswerSource source, WallSeconds now,
                  NotebookChange& change, std::string& error) {
  // Returning before commit lets the destructor undo what was written.
  Transaction transaction(store);
  if (!writeNotebookAnswer(transaction, book, 0, unit, word, typed, right, source, now, change) ||
      !transaction.commit()) {
    // The message has to be copied out here, as it goes away with the transaction.
    error = transaction.error();
    // The change may have been filled in before a later commit failed. Cleared, it cannot report a
    // row that was not kept.
    change = {};
    return false;
  }
  return true;
}

class NotebookTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    store_ = engine::SettingsStore::open(dir_.file("settings.sqlite"), error);
    ASSERT_TRUE(store_ && store_->isPersistent()) << error;
    // migrate returns the version reached, which equals the number of steps when each one ran.
    ASSERT_EQ(store_->migrate(progressSchema(), error), static_cast<int>(progressSchema().size()))
        << error;
  }

  NotebookChange answer(const std::string& word, bool right, AnswerSource source, WallSeconds now,
                        const std::string& typed = "x", int unit = 1) {
    NotebookChange change;
    std::string error;
    // Always book 1; a test that needs another book calls recordAnswer itself.
    EXPECT_TRUE(recordAnswer(*store_, 1, unit, word, typed, right, source, now, change, error))
        << error;
    return change;
  }
  std::optional<NotebookEntry> entry(const std::string& word, int unit = 1) {
    std::string error;
    auto e = readEntry(*store_, 1, unit, word, error);
    // An empty result can mean no such row or a failed read. The empty error makes sure it is the
    // first.
    EXPECT_EQ(error, "");
    return e;
  }

  test::ScopedTimeZone zone_{"UTC"};
  test::ScratchDir dir_;
  std::unique_ptr<engine::SettingsStore> store_;
};

// The schedule as one word lives through it: each step an answer and what the notebook holds.
TEST_F(NotebookTest, AnswersMoveAnEntryThroughTheBoxesAndOut) {
  // One answer and the state it must leave. The steps share one word and one store, so each starts
  // from what the one before it left and none can be moved or taken out alone.
  struct Step {
    const char* what;
    bool right;
    AnswerSource source;
    WallSeconds at;
    bool written;
    int box;  // 0: not in the notebook afterwards
    WallSeconds due;
    int wrong;
  };
  // The intervals double: boxes 1 to 5 wait 1, 2, 4, 8 and 16 days, from the midnight of the
  // answer's day. A right review at noon of day 1 gives box 2 and midnight of day 3. After the
  // first day, each review is made at noon of the day the word falls due. A right answer that is
  // not a review writes nothing, so practising again on the same day cannot move a word up.
  const Step steps[] = {
      {"right in a test: nothing to keep", true, AnswerSource::Test, kNoon, false, 0, 0, 0},
      {"right in a review of a word not kept", true, AnswerSource::Review, kNoon, false, 0, 0, 0},
      {"wrong in a test", false, AnswerSource::Test, kNoon, true, 1, kMidnight + kDay, 1},
      {"wrong again the same day", false, AnswerSource::Again, kNoon + 60, true, 1,
       kMidnight + kDay, 2},
      {"right outside a review", true, AnswerSource::Again, kNoon + 120, false, 1, kMidnight + kDay,
       2},
      {"right review: box 2, two days on", true, AnswerSource::Review, kNoon + kDay, true, 2,
       kMidnight + 3 * kDay, 2},
      {"box 3, four days on", true, AnswerSource::Review, kNoon + 3 * kDay, true, 3,
       kMidnight + 7 * kDay, 2},
      {"wrong in a review: back to box 1", false, AnswerSource::Review, kNoon + 7 * kDay, true, 1,
       kMidnight + 8 * kDay, 3},
      {"box 2", true, AnswerSource::Review, kNoon + 8 * kDay, true, 2, kMidnight + 10 * kDay, 3},
      {"box 3", true, AnswerSource::Review, kNoon + 10 * kDay, true, 3, kMidnight + 14 * kDay, 3},
      {"box 4, eight days on", true, AnswerSource::Review, kNoon + 14 * kDay, true, 4,
       kMidnight + 22 * kDay, 3},
      {"box 5, sixteen days on", true, AnswerSource::Review, kNoon + 22 * kDay, true, 5,
       kMidnight + 38 * kDay, 3},
      {"right in box 5: out", true, AnswerSource::Review, kNoon + 38 * kDay, true, 0, 0, 0},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    const NotebookChange change = answer("goodbye", s.right, s.source, s.at, "godbye");
    EXPECT_EQ(change.written, s.written);
    const auto e = entry("goodbye");
    if (s.box == 0) {
      EXPECT_FALSE(e.has_value());
      // Two cases end without an entry: the word was never kept and nothing was written, or it has
      // just left, which is a write with box 0.
      if (change.written) {
        EXPECT_EQ(change.box, 0);
      }
      // There is no entry to compare, and the checks below would read through an empty optional.
      continue;
    }
    ASSERT_TRUE(e.has_value());
    EXPECT_EQ(e->box, s.box);
    EXPECT_EQ(e->due, s.due);
    EXPECT_EQ(e->wrong, s.wrong);
    EXPECT_EQ(e->typed, "godbye");
    if (change.written) {
      EXPECT_EQ(change.box, s.box);
      EXPECT_EQ(change.due, s.due);
    }
  }
}

TEST_F(NotebookTest, TheDueCountStopsWhereTheBadgeDoes) {
  std::vector<engine::SqlStatement> rows;
  // Row i is due i seconds before kMidnight, so all are due at kNoon and the last one written, i =
  // kDueCountCap + 4, is the earliest.
  for (std::size_t i = 0; i < kDueCountCap + 5; ++i) {
    std::string word = "w";
    word += std::to_string(i);
    rows.push_back(
        {"INSERT INTO notebook (book, unit, word, box, due) VALUES (1, 1, ?, 1, ?)",
         {engine::SqlValue(word), engine::SqlValue(kMidnight - static_cast<WallSeconds>(i))}});
  }
  std::string error;
  ASSERT_TRUE(store_->run(rows, error)) << error;
  NotebookSummary summary;
  ASSERT_TRUE(readSummary(*store_, 1, bookWords(), kNoon, summary, error)) << error;
  EXPECT_EQ(summary.dueNow, kDueCountCap);
  EXPECT_EQ(badgeText(summary.dueNow), "99+");
  // The count stops at the cap, but the earliest due is still taken over all the rows, the ones
  // past the cap included.
  EXPECT_EQ(summary.nextDue, kMidnight - static_cast<WallSeconds>(kDueCountCap + 4));
}

TEST_F(NotebookTest, AWrongAnswerKeepsTheLastTypedTextAndOneRowPerWord) {
  // The typed text is just kept, not compared with the word: the caller says whether the answer
  // was right, and so "bye" typed for "bye" in unit 2 can count as wrong.
  answer("bye", false, AnswerSource::Test, kNoon, "by");
  answer("bye", false, AnswerSource::Test, kNoon, "bey");
  answer("bye", false, AnswerSource::Test, kNoon, "bye", 2);  // the same text in another unit
  std::vector<engine::SqlRow> rows;
  std::string error;
  ASSERT_TRUE(
      store_->query({"SELECT unit, wrong, typed FROM notebook ORDER BY unit", {}}, rows, error))
      << error;
  // Book, unit and word form the key: the two answers in unit 1 share a row with a count of 2, and
  // unit 2 has its own.
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(engine::sqlInt(rows[0][1]), 2);
  EXPECT_EQ(engine::sqlText(rows[0][2]), "bey");
  EXPECT_EQ(engine::sqlInt(rows[1][0]), 2);
  EXPECT_EQ(engine::sqlInt(rows[1][1]), 1);
}

// An entry written under a clock set far forward comes back within the longest interval once
// the clock is right again; entries within it, and other books', stay as they are.
TEST_F(NotebookTest, DuesBeyondTheLongestIntervalAreBroughtWithinIt) {
  constexpr WallSeconds k2100 = 4102444800;
  std::string error;
  // ?1 stands twice in the statement and is bound once, so 'a' in book 1 and 'c' in book 2 start
  // with the same far due and differ just in whether their book is passed on.
  ASSERT_TRUE(store_->run({{"INSERT INTO notebook (book, unit, word, box, due) VALUES "
                            "(1, 1, 'a', 3, ?1), (1, 1, 'b', 2, ?2), (2, 1, 'c', 1, ?1)",
                            {engine::SqlValue(k2100), engine::SqlValue(kMidnight + 3 * kDay)}}},
                          error))
      << error;
  ASSERT_TRUE(bringFarDuesNear(*store_, {1}, kNoon, error)) << error;
  // The limit is the longest interval, 16 days from today's midnight, for any box. 'a' is in box
  // 3, whose own interval is 4 days, and still gets the 16; its box is not changed.
  EXPECT_EQ(entry("a")->due, latestDue(kNoon));
  EXPECT_EQ(latestDue(kNoon), kMidnight + 16 * kDay);
  EXPECT_EQ(entry("a")->box, 3);
  EXPECT_EQ(entry("b")->due, kMidnight + 3 * kDay);
  std::vector<engine::SqlRow> rows;
  ASSERT_TRUE(store_->query({"SELECT due FROM notebook WHERE book = 2", {}}, rows, error));
  EXPECT_EQ(engine::sqlInt(rows.at(0).at(0)), k2100);
  // Sixteen days on, the entry is due.
  NotebookSummary summary;
  ASSERT_TRUE(readSummary(*store_, 1, bookWords(), kNoon + 16 * kDay, summary, error)) << error;
  // 'a' falls due at midnight of day 16 and 'b' at day 3, so both are due by that noon. 'c'
  // belongs to book 2.
  EXPECT_EQ(summary.dueNow, 2u);
}

// Rows of words the book does not have (a damaged or old store) are neither counted on the
// badge nor asked, however many there are.
TEST_F(NotebookTest, EntriesOfWordsTheBookDoesNotHaveAreIgnored) {
  // Wrong the day before, so due at kMidnight, twelve hours before the reads.
  answer("bye", false, AnswerSource::Test, kNoon - kDay);
  std::vector<engine::SqlStatement> rows;
  // With due 0 these rows sort before the real one. If the limit of 20 were applied before the
  // words are checked, strays would fill the list and "bye" would be missing.
  for (int i = 0; i < 500; ++i)
    rows.push_back({"INSERT INTO notebook (book, unit, word, box, due) VALUES (1, ?, ?, 1, 0)",
                    {engine::SqlValue(static_cast<long long>(1 + i % 3)),
                     engine::SqlValue(std::string("stray").append(std::to_string(i)))}});
  // A word of the book in a unit where the book does not have it.
  rows.push_back(
      {"INSERT INTO notebook (book, unit, word, box, due) VALUES (1, 3, 'bye', 1, 0)", {}});
  std::string error;
  ASSERT_TRUE(store_->run(rows, error)) << error;
  NotebookSummary summary;
  ASSERT_TRUE(readSummary(*store_, 1, bookWords(), kNoon, summary, error)) << error;
  EXPECT_EQ(summary.dueNow, 1u);
  // Not 0: the strays must not set the earliest due either.
  EXPECT_EQ(summary.nextDue, kMidnight);
  std::vector<NotebookEntry> entries;
  ASSERT_TRUE(readDueEntries(*store_, 1, bookWords(), kNoon, 20, entries, error)) << error;
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].word, "bye");
  EXPECT_EQ(entries[0].unit, 1);
}

TEST_F(NotebookTest, DueEntriesComeEarliestFirstLimitedAndOnlyOfTheirBook) {
  // Written in this order; dues differ by the day of the wrong answer.
  struct Written {
    int book;
    const char* word;
    WallSeconds wrongAt;
  };
  // Each due is the midnight after the wrong answer: day -1 for "a", day 0 for "d", day 1 for "c"
  // and "b", day 2 for "later".
  const Written written[] = {
      {1, "c", kNoon}, {1, "a", kNoon - 2 * kDay}, {2, "other", kNoon - 5 * kDay},
      {1, "b", kNoon}, {1, "later", kNoon + kDay}, {1, "d", kNoon - kDay}};
  for (const Written& w : written) {
    NotebookChange change;
    std::string error;
    ASSERT_TRUE(recordAnswer(*store_, w.book, 1, w.word, "", false, AnswerSource::Test, w.wrongAt,
                             change, error))
        << error;
  }
  const WallSeconds now = kNoon + kDay;  // "later" is due only tomorrow
  struct Case {
    std::size_t limit;
    std::vector<std::string> words;
  };
  // "c" and "b" are due at the same time and come in the order they were written, not by spelling.
  // A limit of 3 cuts off "b", and a limit of 0 is valid and gives an empty list.
  const Case cases[] = {{20, {"a", "d", "c", "b"}}, {3, {"a", "d", "c"}}, {0, {}}};
  for (const Case& c : cases) {
    std::vector<NotebookEntry> entries;
    std::string error;
    ASSERT_TRUE(readDueEntries(*store_, 1, bookWords(), now, c.limit, entries, error)) << error;
    std::vector<std::string> words;
    for (const NotebookEntry& e : entries) {
      words.push_back(e.word);
      EXPECT_EQ(e.book, 1);
    }
    EXPECT_EQ(words, c.words) << c.limit;
  }
  NotebookSummary summary;
  std::string error;
  ASSERT_TRUE(readSummary(*store_, 1, bookWords(), now, summary, error)) << error;
  EXPECT_EQ(summary.dueNow, 4u);
  // The earliest due is given even when it has passed: here that of "a", two days before the day
  // of the read.
  EXPECT_EQ(summary.nextDue, kMidnight - kDay);
  // Book 3 has no rows. The same summary is used again, so the call has to reset the count and the
  // date left from book 1.
  ASSERT_TRUE(readSummary(*store_, 3, bookWords(), now, summary, error)) << error;
  EXPECT_EQ(summary.dueNow, 0u);
  EXPECT_FALSE(summary.nextDue.has_value());
}

// A notebook table that is missing or not what the app wrote reads as empty and says why; the
// settings stay usable.
TEST_F(NotebookTest, AMissingOrBadTableReadsEmptyWithAReason) {
  const char* damage[] = {"DROP TABLE notebook",
                          "DROP TABLE notebook; CREATE TABLE notebook (book TEXT)"};
  for (const char* sql : damage) {
    SCOPED_TRACE(sql);
    std::string error;
    // Needs a working table, which is why the loop rebuilds it at its end.
    answer("bye", false, AnswerSource::Test, kNoon - kDay);
    ASSERT_TRUE(store_->run({{sql, {}}}, error) || error.empty()) << error;
    std::vector<NotebookEntry> entries;
    EXPECT_FALSE(readDueEntries(*store_, 1, bookWords(), kNoon, 20, entries, error));
    EXPECT_NE(error, "");
    EXPECT_TRUE(entries.empty());
    // Starts with values a reader could mistake for real ones, so a failed read passes only if it
    // clears them.
    NotebookSummary summary{7, kNoon};
    // Emptied before each further call, so that the message checked belongs to that call and not
    // to an earlier one.
    error.clear();
    EXPECT_FALSE(readSummary(*store_, 1, bookWords(), kNoon, summary, error));
    EXPECT_NE(error, "");
    EXPECT_EQ(summary.dueNow, 0u);
    EXPECT_FALSE(summary.nextDue.has_value());
    NotebookChange change;
    error.clear();
    EXPECT_FALSE(
        recordAnswer(*store_, 1, 1, "bye", "", false, AnswerSource::Test, kNoon, change, error));
    EXPECT_NE(error, "");
    EXPECT_FALSE(change.written);
    // Settings live in the same store as the notebook, so a broken notebook table must not stop
    // them from being written and read back.
    EXPECT_TRUE(store_->setInt("still_works", 3));
    EXPECT_EQ(store_->getInt("still_works", 0), 3);
    // Put the table back for the next case.
    ASSERT_TRUE(store_->run({{"DROP TABLE IF EXISTS notebook", {}},
                             {"CREATE TABLE notebook (book INTEGER NOT NULL, unit INTEGER NOT "
                              "NULL, word TEXT NOT NULL, box INTEGER NOT NULL, due INTEGER NOT "
                              "NULL, wrong INTEGER NOT NULL DEFAULT 0, typed TEXT NOT NULL "
                              "DEFAULT '', book_id INTEGER NOT NULL DEFAULT 0, "
                              "PRIMARY KEY (book, unit, word))",
                              {}}},
                            error))
        << error;
  }
}

}  // namespace
}  // namespace wf
