// The memory and lesson tables: a word's state written inside its answer's or card's
// transaction, the recalls the factor is fitted to, and the lesson's days.
#include "progress/memory_store.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "progress/events.h"
#include "progress/schema.h"
#include "support/migrated_store.h"
#include "support/scoped_time_zone.h"
#include "support/scratch_dir.h"

namespace wf {
namespace {

using engine::SqlRow;

constexpr int kBookId = 101;
constexpr WallSeconds kDay = 86400;
constexpr WallSeconds kMorning = 1799028000;  // 2027-01-04 10:00 in Asia/Shanghai
// Ten hours before kMorning: local midnight, which is 16:00 UTC. Dues fall on local midnights, so
// a day boundary taken in UTC would miss the values expected here.
constexpr WallSeconds kMidnight = 1798992000;

class MemoryStoreTest : public test::MigratedStoreTest {
 protected:
  // One answer with its recall joined, as the app stores it.
  bool answer(const std::string& word, bool right, WallSeconds when, MemoryWritten& written) {
    AnswerEvent a;
    a.word = {1, 1, word, kBookId};
    a.typed = right ? word : "x";
    a.right = right;
    a.source = AnswerSource::Lesson;
    a.when = static_cast<double>(when);
    AnswerStored stored;
    std::string error;
    // The recall runs inside storeAnswer's transaction, so the memory row and the answer's rows
    // are committed or dropped together. The result reaches the test through the captured
    // reference.
    return storeAnswer(*store, a, stored, error, [&](Transaction& t) {
      return writeRecall(t, kBookId, 1, word, right, when, MemoryModel{}, written);
    });
  }
  bool card(const std::string& word, WallSeconds when, MemoryWritten& written) {
    std::string error;
    return storeCardShown(*store, {1, 1, word, kBookId}, error, [&](Transaction& t) {
      return writeIntroduction(t, kBookId, 1, word, when, MemoryModel{}, written);
    });
  }
  // In this POSIX form the sign is reversed: CST-8 lies eight hours east of UTC. It has no summer
  // time, so adding kDay to a local midnight always gives the next one.
  test::ScopedTimeZone zone{"CST-8"};
};

TEST_F(MemoryStoreTest, ACardIntroducesAWordOnceAndAnAnswerRecallsIt) {
  MemoryWritten w;
  ASSERT_TRUE(card("cat", kMorning, w));
  EXPECT_TRUE(w.written);
  EXPECT_DOUBLE_EQ(w.state.stability, 0.212);
  // Met at 10:00, the word is due from the next local midnight, not 24 hours after the card.
  EXPECT_EQ(w.state.due, kMidnight + kDay);
  ASSERT_TRUE(card("cat", kMorning + 60, w));
  // The same object still holds true from the first card, so the second call must set it to false
  // itself.
  EXPECT_FALSE(w.written) << "a card seen again changes nothing";

  std::string error;
  const auto met = readWordMemory(*store, kBookId, 1, "cat", error);
  ASSERT_TRUE(met) << error;
  EXPECT_EQ(met->last, kMorning);
  // The card was shown ten hours after kMidnight, so it counts from that midnight and no longer
  // from the next one.
  EXPECT_EQ(readIntroducedSince(*store, kBookId, kMidnight, error), 1u);
  EXPECT_EQ(readIntroducedSince(*store, kBookId, kMidnight + kDay, error), 0u);

  // The next day: a recall on a later day, kept for the fit.
  ASSERT_TRUE(answer("cat", true, kMorning + kDay, w));
  EXPECT_TRUE(w.written);
  EXPECT_NEAR(w.state.stability, 1.8867876, 1e-6);
  // Answered on day 1 and due on day 3: counted from the midnight of the answer's own day, two
  // days on.
  EXPECT_EQ(w.state.due, kMidnight + 3 * kDay);
  EXPECT_EQ(readChildFactor(*store, error).recalls, 1u);
  ASSERT_EQ(readRecallSamples(*store, error).size(), 1u);
  // The same day again: counted, not kept for the fit.
  ASSERT_TRUE(answer("cat", false, kMorning + kDay + 60, w));
  // Two numbers move apart here: every recall is counted, but a second one on the same day adds no
  // sample to fit.
  EXPECT_EQ(readChildFactor(*store, error).recalls, 2u);
  EXPECT_EQ(readRecallSamples(*store, error).size(), 1u);
  std::vector<SqlRow> rows;
  ASSERT_TRUE(store->query({"SELECT reviews, lapses, introduced FROM memory", {}}, rows, error));
  ASSERT_EQ(rows.size(), 1u);
  // Two reviews for two answers: the card itself is not one. The wrong answer is the single lapse.
  EXPECT_EQ(engine::sqlInt(rows[0][0]), 2);
  EXPECT_EQ(engine::sqlInt(rows[0][1]), 1);
  EXPECT_EQ(engine::sqlInt(rows[0][2]), kMorning) << "the first meeting stays";
}

TEST_F(MemoryStoreTest, AnAnswerThatFailsLeavesNoMemoryState) {
  std::string error;
  // A wrong answer also writes a spelling row, so without this table the whole event fails, and
  // the joined recall must leave neither a state nor a counted recall.
  ASSERT_TRUE(store->run({{"DROP TABLE record_spellings", {}}}, error)) << error;
  MemoryWritten w;
  EXPECT_FALSE(answer("dog", false, kMorning, w));
  EXPECT_EQ(count("memory"), 0);
  EXPECT_EQ(count("memory_factor"), 0);
  EXPECT_EQ(count("notebook"), 0);
}

TEST_F(MemoryStoreTest, TheFactorIsFittedAtFiftyRecallsAndEveryFiftyMore) {
  // Two days after their cards, three in five words of the first fifty are remembered (the
  // model expects seven in ten): a child who forgets faster. Then every one is.
  MemoryWritten w;
  double atFifty = 0;
  for (int i = 0; i < 100; ++i) {
    std::string word = "w";
    word += std::to_string(i);
    ASSERT_TRUE(card(word, kMorning, w));
    // Of the first fifty, those with i % 5 of 0, 1 or 2 are right, which makes 30. With the next
    // fifty all right, the fit at a hundred sees 80 of 100. The two days between card and answer
    // make each answer a recall on a later day, so each one gives a sample.
    ASSERT_TRUE(answer(word, i >= 50 || i % 5 < 3, kMorning + 2 * kDay, w));
    std::string error;
    const ChildFactor f = readChildFactor(*store, error);
    EXPECT_EQ(f.recalls, static_cast<std::size_t>(i + 1));
    EXPECT_DOUBLE_EQ(w.factor, f.factor) << "the answer's state is due by the factor it set";
    // Below fifty recalls the factor stays at exactly 1, however many were wrong.
    if (i + 1 < 50) {
      EXPECT_DOUBLE_EQ(f.factor, 1) << i;
    } else if (i + 1 == 50) {
      atFifty = f.factor;
      EXPECT_LT(atFifty, 0.6);
      EXPECT_GT(atFifty, 0.2);
    } else if (i + 1 < 100) {
      // From 51 to 99 recalls the stored factor is used as it is, so it must equal the earlier
      // value and not just come near it.
      EXPECT_DOUBLE_EQ(f.factor, atFifty) << i;
    } else {
      EXPECT_GT(f.factor, atFifty) << "fitted again on all hundred";
    }
  }
}

TEST_F(MemoryStoreTest, LessonDaysAddUpAndGiveTheStreakAndThePace) {
  std::string error;
  // With no lesson stored yet there are no cards to divide by, so the default pace is given.
  EXPECT_DOUBLE_EQ(readPace(*store, error).secondsPerCard, kDefaultSecondsPerCard);
  LessonDayRow work;
  work.answers = 2;
  work.answerSeconds = 20;
  work.cards = 3;
  work.cardSeconds = 9;
  // Today is listed twice so that a second store on the same day has to add to the row: 2 + 2
  // answers, 3 + 3 cards, 9 + 9 card seconds.
  for (int d : {0, 0, -1, -3})
    ASSERT_TRUE(storeLessonDay(*store, kBookId, kMidnight + d * kDay, work, error));
  // Its counts are all left at zero, so storing it marks the day and leaves the sums alone.
  LessonDayRow done;
  done.finished = true;
  for (int d : {0, -1, -3})
    ASSERT_TRUE(storeLessonDay(*store, kBookId, kMidnight + d * kDay, done, error));
  const LessonDayRow today = readLessonDay(*store, kBookId, kMidnight, error);
  EXPECT_EQ(today.answers, 4u);
  EXPECT_EQ(today.cards, 6u);
  EXPECT_DOUBLE_EQ(today.cardSeconds, 18);
  EXPECT_TRUE(today.finished) << "work after the end keeps the day finished";
  const std::vector<WallSeconds> finished = readFinishedDays(*store, kBookId, 10, error);
  EXPECT_EQ(finished,
            (std::vector<WallSeconds>{kMidnight, kMidnight - kDay, kMidnight - 3 * kDay}));
  // Today and yesterday count; day -2 is missing and ends the streak, so day -3 is not reached.
  EXPECT_EQ(streakDays(finished, kMorning), 2);
  // Four stores of 3 cards in 9 seconds: 36 seconds over 12 cards.
  EXPECT_DOUBLE_EQ(readPace(*store, error).secondsPerCard, 3);
  // Answer and card seconds together: 2 * (20 + 9) = 58 for today and 29 for each of the other
  // two. The sum is divided by the three days that have a lesson, not by the four days they span.
  EXPECT_DOUBLE_EQ(readLessonSecondsPerDay(*store, kBookId, error), (58 + 29 + 29) / 3.0);
  EXPECT_TRUE(readFinishedDays(*store, kBookId + 1, 10, error).empty());
  EXPECT_TRUE(error.empty()) << error;
}

}  // namespace
}  // namespace wf
