/*
 * Writes learning events into a real SQLite file with the statement builders, such as
 * answerStatements and roundStatements, and reads them back through readBookProgress,
 * readUnitStars and readWordMarks. A test therefore fails when writer, schema and reader disagree.
 * The fixture opens and migrates a store before each test; run() is the write half and progress()
 * the read half. The tests pass in the times themselves instead of reading a clock, which keeps
 * day limits and due times repeatable. The last test does without the fixture because it needs a
 * store with steps left out.
 */
#include "progress/record_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "content/progress_charts.h"
#include "content/record_export.h"
#include "content/review_schedule.h"
#include "content/spelling.h"
#include "progress/schema.h"
#include "support/scoped_time_zone.h"
#include "support/scratch_dir.h"

namespace wf {
namespace {

// 2026-06-01 12:00 local time, whatever the zone the tests run in.
WallSeconds noonOf(int daysLater) {
  // Days are stepped by localDayStart and not by adding 86400, since a local day can last 23 or 25
  // hours where clocks change. Noon leaves room to add seconds or minutes without leaving the day.
  return localDayStart(1780315200, daysLater) + 12 * 3600;
}

// The words of the book the tests write to.
const std::vector<WordKey>& bookWords() {
  // Built once, on the first call, and kept for the whole run, so the returned reference stays
  // valid. "hen" is in both unit 1 and unit 2: a word is told apart by unit and text together.
  static const std::vector<WordKey> words = [] {
    std::vector<WordKey> w = {{1, "cat"}, {1, "dog"},  {1, "duck"}, {1, "hen"},
                              {1, "pig"}, {2, "blue"}, {2, "hen"},  {2, "red"}};
    for (int i = 0; i < 12; ++i) {
      std::string word = "w";
      word += std::to_string(i);
      w.push_back({3, word});
    }
    return w;
  }();
  return words;
}

class LearningRecordTest : public ::testing::Test {
 protected:
  // A fatal failure here makes GoogleTest skip the test body, so the tests use store without
  // checking it. migrate() returns the version reached, which must be that of the last step.
  void SetUp() override {
    std::string error;
    store = engine::SettingsStore::open(dir.file("settings.sqlite"), error);
    ASSERT_TRUE(store && store->isPersistent()) << error;
    ASSERT_EQ(store->migrate(progressSchema(), error), progressSchema().back().version) << error;
  }
  // ASSERT_TRUE in a helper leaves only the helper: a failed write is reported, but the calling
  // test goes on.
  void run(const std::vector<engine::SqlStatement>& statements) {
    std::string error;
    ASSERT_TRUE(store->run(statements, error)) << error;
  }
  BookProgress progress(int book, WallSeconds now) {
    std::string error;
    BookProgress p = readBookProgress(*store, book, bookWords(), now, error);
    EXPECT_EQ(error, "");
    return p;
  }
  test::ScratchDir dir;
  std::unique_ptr<engine::SettingsStore> store;
};

TEST_F(LearningRecordTest, AnEmptyRecordShowsNothing) {
  BookProgress p = progress(1, noonOf(0));
  EXPECT_EQ(p.wordsSeen, 0);
  EXPECT_EQ(p.wordsKnown, 0);
  EXPECT_EQ(p.inNotebook, 0);
  EXPECT_TRUE(p.scores.empty());
  EXPECT_TRUE(p.days.empty());
  EXPECT_TRUE(p.oftenWrong.empty());
}

TEST_F(LearningRecordTest, KnownWordsFollowTheLastAnswerOnly) {
  struct Answer {
    const char* word;
    bool right;
  };
  // cat: wrong then right (known); dog: right then wrong (not known); pig: right; hen: wrong.
  const Answer answers[] = {{"cat", false}, {"dog", true}, {"cat", true},
                            {"dog", false}, {"pig", true}, {"hen", false}};
  double t = static_cast<double>(noonOf(0));
  for (const Answer& a : answers) run(answerStatements({1, 1, a.word}, a.right, "x", t += 10));
  // A card and a heard row of another word count as seen, not as known.
  run(cardShownStatements({1, 2, "red"}));
  run(rowHeardStatements({1, 2, "blue"}));
  // Another book's answers stay on its own page.
  run(answerStatements({2, 1, "cat"}, true, "", t));

  BookProgress p = progress(1, noonOf(0));
  // Six words are seen: cat, dog, pig and hen by answers, red by its card, blue by its row. Known
  // are cat and pig; dog's earlier right answer no longer counts.
  EXPECT_EQ(p.wordsSeen, 6);
  EXPECT_EQ(p.wordsKnown, 2);
  EXPECT_EQ(progress(2, noonOf(0)).wordsKnown, 1);
}

TEST_F(LearningRecordTest, CardsAndRowsAreCountedPerWord) {
  for (int i = 0; i < 3; ++i) run(cardShownStatements({1, 1, "cat"}));
  for (int i = 0; i < 2; ++i) run(rowHeardStatements({1, 1, "cat"}));
  run(rowHeardStatements({1, 1, "dog"}));
  std::vector<engine::SqlRow> rows;
  std::string error;
  ASSERT_TRUE(
      store->query({"SELECT word, seen, heard FROM record_words WHERE book = 1 ORDER BY word", {}},
                   rows, error));
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(engine::sqlText(rows[0][0]), "cat");
  EXPECT_EQ(engine::sqlInt(rows[0][1]), 3);
  EXPECT_EQ(engine::sqlInt(rows[0][2]), 2);
  // dog was heard but no card of it was shown, so its row exists with the other counter at 0.
  EXPECT_EQ(engine::sqlInt(rows[1][1]), 0);
  EXPECT_EQ(engine::sqlInt(rows[1][2]), 1);
}

TEST_F(LearningRecordTest, ScoresAreTheLastTestRoundsOldestFirst) {
  // 35 test rounds and a review between them: the chart holds the last 30 tests, in time order.
  for (int i = 0; i < 35; ++i) {
    RoundRecord r{1, {1, 3}, 1, AnswerSource::Test, 10, i % 11, 0, 0};
    r.started = static_cast<double>(noonOf(i));
    r.ended = r.started + 60;
    run(roundStatements(r));
    // The review shares its times with test round 20 but has 10 right instead of 20 % 11 = 9. If
    // it were charted, it would take one of the 30 places and push the rounds before it one place
    // off.
    if (i == 20) {
      RoundRecord review = r;
      review.source = AnswerSource::Review;
      review.right = 10;
      run(roundStatements(review));
    }
  }
  BookProgress p = progress(1, noonOf(40));
  ASSERT_EQ(p.scores.size(), static_cast<std::size_t>(kChartedRounds));
  for (std::size_t i = 0; i < p.scores.size(); ++i) {
    // Rounds 0 to 4 drop out, as 35 - 30 = 5. Place 0 is round 5 with 5 right, and place 29 is
    // round 34 with 34 % 11 = 1 right.
    const int round = static_cast<int>(i) + 5;
    EXPECT_DOUBLE_EQ(p.scores[i].score, roundScore(10, round % 11)) << i;
    EXPECT_DOUBLE_EQ(p.scores[i].ended, static_cast<double>(noonOf(round)) + 60) << i;
  }
}

TEST_F(LearningRecordTest, UseAddsUpPerDayAndShowsTheLastFourteenDays) {
  for (int d = 0; d < 20; ++d) {
    // Both writes use the same local midnight as the day, so they must add up in one entry: 60 +
    // 30.5 = 90.5 seconds.
    run(useStatements(localDayStart(noonOf(d), 0), 60));
    run(useStatements(localDayStart(noonOf(d), 0), 30.5));
  }
  BookProgress p = progress(1, noonOf(19));
  ASSERT_EQ(p.days.size(), static_cast<std::size_t>(kChartedDays));
  // Today counts as one of the fourteen days, so the first one shown is day 19 - 13 = 6.
  EXPECT_EQ(p.days.front().day, localDayStart(noonOf(6), 0));
  EXPECT_EQ(p.days.back().day, localDayStart(noonOf(19), 0));
  for (const DayUse& d : p.days) EXPECT_DOUBLE_EQ(d.seconds, 90.5);
}

// Days written in one time zone are charted at their own dates after the zone changes, on
// either side of the date line.
TEST_F(LearningRecordTest, TheUseChartKeepsItsDatesWhenTheTimeZoneChanges) {
  const WallSeconds noon = 1780315200;  // 2026-06-01 12:00 UTC
  {
    test::ScopedTimeZone written("Asia/Shanghai");
    for (int d = 0; d < 3; ++d) run(useStatements(localDayStart(noon, d), 60.0 * (d + 1)));
  }
  // A June midnight in Shanghai is 09:00 of the day before in Los Angeles. If stored days were
  // read back as plain instants, June 1 would be charted there as May 31.
  for (const char* zone : {"America/Los_Angeles", "Pacific/Kiritimati", "UTC"}) {
    SCOPED_TRACE(zone);
    test::ScopedTimeZone now(zone);
    // Worked out after the zone is set, so that today is 10:00 on June 3 in each zone.
    const WallSeconds today = localDayOfDate("2026-06-03").value() + 10 * 3600;
    BookProgress p = progress(1, today);
    ASSERT_EQ(p.days.size(), 3u);
    const char* dates[] = {"2026-06-01", "2026-06-02", "2026-06-03"};
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(localDateText(p.days[i].day), dates[i]);
      EXPECT_DOUBLE_EQ(p.days[i].seconds, 60.0 * static_cast<double>(i + 1));
    }
    // The chart's last three bars are those days.
    const std::vector<DayBar> bars = dayBars(p.days, today, kChartedDays, {{0, 0}, {140, 100}});
    ASSERT_EQ(bars.size(), static_cast<std::size_t>(kChartedDays));
    EXPECT_DOUBLE_EQ(bars[kChartedDays - 1].minutes, 3);
    EXPECT_DOUBLE_EQ(bars[kChartedDays - 3].minutes, 1);
  }
}

TEST_F(LearningRecordTest, OftenWrongWordsComeWithTheirUsualMisspelling) {
  const double t = static_cast<double>(noonOf(0));
  struct Wrong {
    const char* word;
    const char* typed;
  };
  const Wrong wrongs[] = {{"duck", "duk"}, {"duck", "dak"}, {"duck", "duk"},
                          {"pig", "pog"},  {"pig", "pg"},   {"hen", "hn"}};
  double at = t;
  for (const Wrong& w : wrongs) run(answerStatements({1, 1, w.word}, false, w.typed, at += 1));
  // Twelve more words wrong once each: only ten are shown.
  for (int i = 0; i < 12; ++i) {
    std::string word = std::to_string(i);
    word.insert(word.begin(), 'w');
    run(answerStatements({1, 3, word}, false, "?", at += 1));
  }
  BookProgress p = progress(1, noonOf(0));
  ASSERT_EQ(p.oftenWrong.size(), static_cast<std::size_t>(kOftenWrongShown));
  EXPECT_EQ(p.oftenWrong[0].word.word, "duck");
  EXPECT_EQ(p.oftenWrong[0].wrong, 3);
  EXPECT_EQ(p.oftenWrong[0].typical, "duk");
  EXPECT_EQ(p.oftenWrong[1].word.word, "pig");
  // Equal counts: the latest misspelling.
  EXPECT_EQ(p.oftenWrong[1].typical, "pg");
  // hen ties with w0 to w11 at one wrong answer and must still come third; its answer is the
  // earliest of them and its unit the lowest.
  EXPECT_EQ(p.oftenWrong[2].word.word, "hen");
}

TEST_F(LearningRecordTest, TheUsualMisspellingIsAWordTypedAndFallsBackToTheNotebook) {
  double at = static_cast<double>(noonOf(0));
  // duck: OK pressed on nothing twice, "duk" once: an empty answer is no spelling.
  for (const char* typed : {"", "", "duk"})
    run(answerStatements({1, 1, "duck"}, false, typed, ++at));
  // pig: only empty answers.
  run(answerStatements({1, 1, "pig"}, false, "", ++at));
  // hen: wrong in the record without its spellings (written before they were kept); the
  // notebook still has its last wrong answer.
  run({{"INSERT INTO record_words (book, unit, word, wrong) VALUES (1, 2, 'hen', 1)", {}},
       {"INSERT INTO notebook (book, unit, word, box, due, wrong, typed) "
        "VALUES (1, 2, 'hen', 1, 0, 1, 'hn')",
        {}}});
  struct Case {
    const char* word;
    int wrong;
    const char* typical;
  } cases[] = {{"duck", 3, "duk"}, {"pig", 1, ""}, {"hen", 1, "hn"}};
  BookProgress p = progress(1, noonOf(0));
  ASSERT_EQ(p.oftenWrong.size(), std::size(cases));
  for (const Case& c : cases) {
    // Looked up by text alone, as this test expects no order. That is enough here, because "hen"
    // is wrong only in unit 2.
    auto it = std::find_if(p.oftenWrong.begin(), p.oftenWrong.end(),
                           [&](const OftenWrong& w) { return w.word.word == c.word; });
    ASSERT_NE(it, p.oftenWrong.end()) << c.word;
    EXPECT_EQ(it->wrong, c.wrong) << c.word;
    EXPECT_EQ(it->typical, c.typical) << c.word;
  }
}

TEST_F(LearningRecordTest, NotebookCountsAndDueComeFromTheNotebookTable) {
  const WallSeconds now = noonOf(5);
  run(
      {{"INSERT INTO notebook (book, unit, word, box, due) VALUES "
        "(1, 1, 'cat', 1, ?), (1, 1, 'dog', 2, ?), (1, 2, 'red', 1, ?), (2, 1, 'cat', 1, ?)",
        {static_cast<long long>(now - 10), static_cast<long long>(now + 86400),
         static_cast<long long>(now), static_cast<long long>(now - 10)}}});
  BookProgress p = progress(1, now);
  // The cat of book 2 is left out. Due are cat, 10 seconds past, and red, due exactly now, so the
  // limit itself counts as due; dog has a day to go.
  EXPECT_EQ(p.inNotebook, 3);
  EXPECT_EQ(p.dueNow, 2);
}

TEST_F(LearningRecordTest, UnitStarsKeepTheBestTestOfEachTickedUnit) {
  struct Round {
    std::vector<int> units;
    AnswerSource source;
    int questions, right;
  };
  const Round rounds[] = {
      {{1, 2}, AnswerSource::Test, 10, 6},  // 1 star for units 1, 2
      {{2}, AnswerSource::Test, 10, 10},    // 3 stars for unit 2
      {{1}, AnswerSource::Test, 10, 3},     // worse: unit 1 keeps 1
      {{3}, AnswerSource::Review, 10, 10},  // reviews win no unit stars
      {{4}, AnswerSource::Test, 10, 0},     // tested, no star
  };
  for (const Round& r : rounds)
    run(roundStatements({1, r.units, 1, r.source, r.questions, r.right, 0, 0}));
  std::string error;
  const std::vector<int> stars = readUnitStars(*store, 1, 5, error);
  EXPECT_EQ(error, "");
  // The index is the unit number, so 5 units give 6 entries and entry 0 stays -1. A -1 means no
  // test taken, as for unit 3 (review only) and unit 5, while 0 is a test without a star. starsFor
  // takes the wrong answers: 6 right of 10 is 4 wrong.
  EXPECT_EQ(stars, (std::vector<int>{-1, starsFor(10, 4), 3, -1, 0, -1}));
}

TEST_F(LearningRecordTest, WordMarksJoinTheLastAnswerAndTheNotebook) {
  run(answerStatements({1, 1, "cat"}, true, "", 1));
  run(answerStatements({1, 1, "dog"}, false, "dg", 2));
  run(
      {{"INSERT INTO notebook (book, unit, word, box, due) VALUES (1, 1, 'dog', 1, 0), "
        "(1, 2, 'red', 1, 0)",
        {}}});
  std::string error;
  std::vector<WordMark> marks = readWordMarks(*store, 1, bookWords(), error);
  EXPECT_EQ(error, "");
  // Words with neither an answer nor a notebook row get no mark. dog has both and still gives one
  // mark, and red is marked from the notebook alone.
  ASSERT_EQ(marks.size(), 3u);
  auto find = [&](const std::string& w) -> const WordMark* {
    for (const WordMark& m : marks)
      if (m.word.word == w) return &m;
    return nullptr;
  };
  ASSERT_TRUE(find("cat") && find("dog") && find("red"));
  EXPECT_TRUE(find("cat")->lastRight);
  EXPECT_FALSE(find("cat")->inNotebook);
  EXPECT_TRUE(find("dog")->inNotebook);
  EXPECT_TRUE(find("red")->inNotebook);
}

TEST(LearningRecordDamage, AMissingTableGivesAnEmptyRecordAndSaysWhy) {
  test::ScratchDir dir;
  std::string error;
  auto store = engine::SettingsStore::open(dir.file("settings.sqlite"), error);
  ASSERT_TRUE(store);
  // Only the first two steps: none of the record's tables exist.
  std::vector<engine::Migration> firstTwo(progressSchema().begin(), progressSchema().begin() + 2);
  ASSERT_EQ(store->migrate(firstTwo, error), 2);
  error.clear();
  BookProgress p = readBookProgress(*store, 1, bookWords(), noonOf(0), error);
  // A failed read names the missing table in error and still returns an empty BookProgress that
  // can be used.
  EXPECT_NE(error.find("record_words"), std::string::npos) << error;
  EXPECT_EQ(p.wordsSeen, 0);
  EXPECT_TRUE(p.scores.empty());
  EXPECT_FALSE(store->run(cardShownStatements({1, 1, "cat"}), error));
}

}  // namespace
}  // namespace wf
