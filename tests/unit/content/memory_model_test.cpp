#include "content/memory_model.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "support/scoped_time_zone.h"

namespace wf {
namespace {

using test::ScopedTimeZone;

constexpr WallSeconds kDay = 86400;
// 2027-01-04 10:00 in Asia/Shanghai (UTC+8), and that day's local midnight.
constexpr WallSeconds kMorning = 1799028000;
constexpr WallSeconds kMidnight = 1798992000;
constexpr const char* kShanghai = "CST-8";

// Expected figures are the model's formulas evaluated by hand (to 1e-6).
TEST(MemoryModel, RetrievabilityAndInterval) {
  struct Case {
    double days, stability, recall;
  } cases[] = {
      {0, 3, 1.0}, {3, 3, 0.9}, {1, 0.212, 0.7661957}, {10, 3, 0.7995069}, {0.5, 10, 0.9926481}};
  for (const Case& c : cases)
    EXPECT_NEAR(retrievability(c.days, c.stability), c.recall, 1e-6)
        << c.days << " " << c.stability;
  EXPECT_NEAR(intervalDays(0.9, 7.5), 7.5, 1e-9);
  EXPECT_NEAR(intervalDays(0.85, 10), 19.0642613, 1e-6);
  EXPECT_NEAR(intervalDays(0.95, 10), 4.0255869, 1e-6);
  // R falls to the retention exactly at I.
  for (double r : {0.85, 0.9, 0.95, 0.97})
    EXPECT_NEAR(retrievability(intervalDays(r, 4), 4), r, 1e-9);
}

TEST(MemoryModel, FirstExposure) {
  ScopedTimeZone zone(kShanghai);
  const double d0[] = {6.4133, 5.1121707, 2.1181040, 1.0};  // D0(4) is clamped up to 1
  for (int g = 1; g <= 4; ++g)
    EXPECT_NEAR(initialDifficulty(static_cast<Grade>(g)), d0[g - 1], 1e-6) << g;
  const MemoryState s = firstExposure(Grade::Again, kMorning, MemoryModel{});
  EXPECT_DOUBLE_EQ(s.stability, 0.212);
  EXPECT_DOUBLE_EQ(s.difficulty, 6.4133);
  EXPECT_EQ(s.last, kMorning);
  // I = 0.212 days rounds to 0: the first recall is due the next local day, not sooner.
  EXPECT_EQ(s.due, kMidnight + kDay);
  const MemoryState easy = firstExposure(Grade::Easy, kMorning, MemoryModel{});
  EXPECT_DOUBLE_EQ(easy.stability, 8.2956);
  EXPECT_EQ(easy.due, kMidnight + 8 * kDay);
}

TEST(MemoryModel, RecallOnALaterDay) {
  ScopedTimeZone zone(kShanghai);
  const MemoryModel model;
  const MemoryState met = firstExposure(Grade::Again, kMorning, model);
  struct Case {
    Grade grade;
    double stability, difficulty;
    WallSeconds due;
  } cases[] = {
      // Good: S grows to 1.89 days, due two days after the review day.
      {Grade::Good, 1.8867876, 6.4078867, kMidnight + 3 * kDay},
      // Again: the forgotten rule, which here is below S / e^(w17 w18); due the next day.
      {Grade::Again, 0.1008858, 8.8120761, kMidnight + 2 * kDay},
  };
  for (const Case& c : cases) {
    const MemoryState s = afterRecall(met, c.grade, kMorning + kDay, model);
    EXPECT_NEAR(s.stability, c.stability, 1e-6);
    EXPECT_NEAR(s.difficulty, c.difficulty, 1e-6);
    EXPECT_EQ(s.last, kMorning + kDay);
    EXPECT_EQ(s.due, c.due);
  }
  // A second right recall three days later.
  const MemoryState good = afterRecall(met, Grade::Good, kMorning + kDay, model);
  EXPECT_NEAR(afterRecall(good, Grade::Good, kMorning + 4 * kDay, model).stability, 7.6310113,
              1e-6);
}

TEST(MemoryModel, RecallOnTheSameDay) {
  ScopedTimeZone zone(kShanghai);
  const MemoryModel model;
  struct Case {
    double stability;
    Grade grade;
    double after;
  } cases[] = {
      {0.1008858, Grade::Good, 0.1232722},
      {5, Grade::Again, 1.5968180},
      {100, Grade::Good, 100},  // the factor would fall below 1: a right answer never lowers S
  };
  for (const Case& c : cases) {
    const MemoryState before{c.stability, 5, kMorning, kMidnight + kDay};
    // An hour later, and a minute before midnight: both the same local day.
    for (WallSeconds later : {WallSeconds{3600}, kMidnight + kDay - 60 - kMorning})
      EXPECT_NEAR(afterRecall(before, c.grade, kMorning + later, model).stability, c.after, 1e-6);
  }
}

TEST(MemoryModel, FactorShortensIntervals) {
  ScopedTimeZone zone(kShanghai);
  MemoryModel child;
  child.factor = 0.5;
  const MemoryState s{10, 5, kMorning, 0};
  EXPECT_NEAR(predictedRecall(s, kMorning + 5 * kDay, child), 0.9, 1e-9);
  EXPECT_NEAR(predictedRecall(s, kMorning + 10 * kDay, MemoryModel{}), 0.9, 1e-9);
  const MemoryState met = firstExposure(Grade::Easy, kMorning, child);
  EXPECT_EQ(met.due, kMidnight + 4 * kDay);  // round(8.2956 / 2)
  child.retention = 0.97;
  EXPECT_EQ(firstExposure(Grade::Again, kMorning, child).due, kMidnight + kDay);
}

TEST(MemoryModel, FitFindsTheFactorAnswersWereDrawnWith) {
  for (double truth : {0.5, 1.0, 2.0}) {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> days(0.5, 20), stability(0.2, 15);
    std::uniform_real_distribution<double> coin(0, 1);
    std::vector<RecallSample> samples;
    for (int i = 0; i < 20000; ++i) {
      RecallSample x{days(random), stability(random), false};
      x.right = coin(random) < retrievability(x.days, x.stability * truth);
      samples.push_back(x);
    }
    EXPECT_NEAR(fitStabilityFactor(samples), truth, truth * 0.08) << truth;
  }
}

TEST(MemoryModel, FitStaysWithinBounds) {
  EXPECT_DOUBLE_EQ(fitStabilityFactor({}), 1);
  const std::vector<RecallSample> allRight(60, RecallSample{30, 0.5, true});
  EXPECT_NEAR(fitStabilityFactor(allRight), kMaxFactor, 1e-6);
  const std::vector<RecallSample> allWrong(60, RecallSample{0.1, 20, false});
  EXPECT_NEAR(fitStabilityFactor(allWrong), kMinFactor, 1e-6);
}

TEST(MemoryModel, OnlyARecallOnALaterDayIsASampleForTheFit) {
  ScopedTimeZone zone(kShanghai);
  const MemoryState s{2, 5, kMorning, kMidnight + kDay};
  EXPECT_FALSE(recallSample(s, true, kMorning + 3600));
  EXPECT_FALSE(recallSample(s, false, kMidnight + kDay - 1));
  const auto next = recallSample(s, false, kMidnight + kDay);
  ASSERT_TRUE(next);
  EXPECT_NEAR(next->days, 14.0 / 24, 1e-12);
  EXPECT_DOUBLE_EQ(next->stability, 2);
  EXPECT_FALSE(next->right);
}

TEST(MemoryModel, FitIsDueEveryFiftyRecalls) {
  struct Case {
    std::size_t recalls;
    bool due;
  } cases[] = {{0, false},  {1, false},  {49, false}, {50, true},
               {51, false}, {100, true}, {150, true}};
  for (const Case& c : cases) EXPECT_EQ(factorFitDue(c.recalls), c.due) << c.recalls;
}

}  // namespace
}  // namespace wf
