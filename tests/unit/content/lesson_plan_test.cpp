#include "content/lesson_plan.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/scoped_time_zone.h"

namespace wf {
namespace {

using test::ScopedTimeZone;

constexpr WallSeconds kDay = 86400;
constexpr WallSeconds kMorning = 1799028000;  // 2027-01-04 10:00 in Asia/Shanghai
constexpr WallSeconds kMidnight = 1798992000;
constexpr const char* kShanghai = "CST-8";

// A word last recalled `daysAgo` days before kMorning at stability `s`, due since then + 1 day.
MemoryState met(double s, double daysAgo) {
  const WallSeconds last = kMorning - static_cast<WallSeconds>(daysAgo * kDay);
  return MemoryState{s, 5, last, localDayStart(last, 1)};
}

std::vector<std::size_t> indices(std::initializer_list<std::size_t> list) {
  return list;
}

TEST(LessonPlan, ReviewsLowestRecallFirstThenNewWordsInBookOrder) {
  ScopedTimeZone zone(kShanghai);
  const BookMemory words = {
      met(2, 4),     // 0: R well below 0.9
      std::nullopt,  // 1: new
      met(50, 3),    // 2: still known
      met(1, 6),     // 3: lowest
      std::nullopt,  // 4: new
      met(2, 4),     // 5: equal to 0, after it in book order
  };
  const LessonPlan plan = planLesson(words, kMorning, LessonSettings{}, DayDone{});
  EXPECT_EQ(plan.reviews, indices({3, 0, 5}));
  EXPECT_EQ(plan.fresh, indices({1, 4}));
  EXPECT_EQ(plan.tasks(), 5u);
}

TEST(LessonPlan, NotebookWordsDueAreReviewsToo) {
  ScopedTimeZone zone(kShanghai);
  // 0 is still known and 1 was answered before its memory was kept; both are due in the
  // notebook. 2 is new.
  const BookMemory words = {met(50, 1), std::nullopt, std::nullopt, met(1, 6)};
  const LessonPlan plan = planLesson(words, kMorning, LessonSettings{}, DayDone{}, {1, 0, 7});
  EXPECT_EQ(plan.reviews, indices({1, 3, 0}));
  EXPECT_EQ(plan.fresh, indices({2}));
  EXPECT_NEAR(planMinutes(plan, LessonPace{}), (3 * 9 + 4) / 60.0, 1e-12);
}

TEST(LessonPlan, ATargetDecidesWhatIsAReview) {
  ScopedTimeZone zone(kShanghai);
  // S = 3: at 0.9 it is due three days after its recall, and its recall falls below 0.9 after
  // exactly three days.
  struct Case {
    double daysAgo;
    double retention;
    double factor;
    std::size_t reviews;
  } cases[] = {
      {3.2, 0.9, 1, 1},     // due since today's midnight, R 0.896
      {2.9, 0.9, 1, 0},     // due since today's midnight, but R is still 0.903
      {3.2, 0.85, 1, 0},    // I = 5.7 days: due in three days
      {3.2, 0.95, 1, 1},    // I = 1.2 days
      {3.2, 0.85, 0.5, 1},  // a child who forgets faster: I = 2.9 days, R 0.840
      {3.2, 0.9, 2, 0},     // one who forgets more slowly: I = 6 days
  };
  for (const Case& c : cases) {
    LessonSettings settings;
    settings.model.retention = c.retention;
    settings.model.factor = c.factor;
    EXPECT_EQ(planLesson({met(3, c.daysAgo)}, kMorning, settings, DayDone{}).reviews.size(),
              c.reviews)
        << c.daysAgo << " " << c.retention << " " << c.factor;
  }
}

TEST(LessonPlan, AWordIsNotAskedBeforeItsDueDay) {
  ScopedTimeZone zone(kShanghai);
  // Introduced this morning: recall falls below any target within the day, but the first
  // recall is due tomorrow.
  const MemoryState card = firstExposure(Grade::Again, kMorning, MemoryModel{});
  EXPECT_TRUE(planLesson({card}, kMorning + 3600, LessonSettings{}, DayDone{}).reviews.empty());
  EXPECT_EQ(planLesson({card}, kMidnight + kDay, LessonSettings{}, DayDone{}).reviews.size(), 1u);
}

TEST(LessonPlan, MinutesAndNewWordsOfTheDay) {
  ScopedTimeZone zone(kShanghai);
  BookMemory words(30, std::nullopt);
  for (std::size_t i = 0; i < 10; ++i) words[i] = met(1, 5);
  struct Case {
    int minutes;
    LessonPace pace;
    DayDone done;
    std::size_t reviews, fresh;
  } cases[] = {
      {10, {}, {}, 10, 8},         // 90 s of reviews, 32 s of cards: well within 10 minutes
      {1, {}, {}, 6, 1},           // 60 s: six answers of 9 s, then one card of 4 s
      {5, {20, 10}, {}, 10, 8},    // 200 + 80 s
      {5, {30, 10}, {}, 10, 0},    // 300 s of answers leave no card
      {10, {}, {0, 0, 5}, 10, 3},  // five introduced today already
      {10, {}, {0, 0, 9}, 10, 0}, {10, {}, {60, 10, 8}, 2, 0},  // 540 + 40 s done: 20 s left
      {10, {}, {70, 0, 0}, 0, 0},                               // the day's minutes are spent
  };
  for (const Case& c : cases) {
    LessonSettings settings;
    settings.minutes = c.minutes;
    settings.pace = c.pace;
    const LessonPlan plan = planLesson(words, kMorning, settings, c.done);
    EXPECT_EQ(plan.reviews.size(), c.reviews) << c.minutes << " " << c.done.answers;
    EXPECT_EQ(plan.fresh.size(), c.fresh) << c.minutes << " " << c.done.answers;
    if (!plan.fresh.empty()) {
      EXPECT_EQ(plan.fresh.front(), 10u);
    }
  }
}

TEST(LessonPlan, PaceFromTheRecord) {
  struct Case {
    double answerSeconds;
    std::size_t answers;
    double cardSeconds;
    std::size_t cards;
    double perAnswer, perCard;
  } cases[] = {
      {0, 0, 0, 0, 9, 4},
      {120, 10, 0, 0, 12, 4},
      {0, 0, 30, 5, 9, 6},
      {50, 10, 10, 5, 5, 2},
  };
  for (const Case& c : cases) {
    const LessonPace pace = paceOf(c.answerSeconds, c.answers, c.cardSeconds, c.cards);
    EXPECT_DOUBLE_EQ(pace.secondsPerAnswer, c.perAnswer);
    EXPECT_DOUBLE_EQ(pace.secondsPerCard, c.perCard);
  }
}

TEST(LessonPlan, Streak) {
  ScopedTimeZone zone(kShanghai);
  auto day = [](int n) { return localDayStart(kMorning, n); };
  struct Case {
    std::vector<WallSeconds> days;
    int streak;
  } cases[] = {
      {{}, 0},
      {{day(0)}, 1},
      {{day(-1)}, 1},  // today's lesson still to come: yesterday's streak stands
      {{day(-2)}, 0},
      {{day(0), day(-1), day(-2), day(-4)}, 3},
      {{day(-3), day(-1), day(-2)}, 3},
      {{day(0), day(0), day(-1)}, 2},
  };
  for (const Case& c : cases) EXPECT_EQ(streakDays(c.days, kMorning), c.streak) << c.days.size();
}

}  // namespace
}  // namespace wf
