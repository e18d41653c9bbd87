#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <vector>

#include "content/review_schedule.h"

namespace wf {

// The memory of one word as the FSRS-6 model describes it: difficulty D (1-10) and stability S
// (days after which recall falls to 90 %), with the moment of the last recall. Every recall
// moves the state by its grade; the plan asks the words whose predicted recall has fallen.

enum class Grade { Again = 1, Hard = 2, Good = 3, Easy = 4 };

// The model's published default parameters w0 .. w20.
using MemoryWeights = std::array<double, 21>;
inline constexpr MemoryWeights kDefaultWeights = {
    0.212,  1.2931, 2.3065, 8.2956, 6.4133, 0.8334, 3.0194, 0.001,  1.8722, 0.1666, 0.796,
    1.4835, 0.0614, 0.2629, 1.6483, 0.6014, 1.8729, 0.5425, 0.0912, 0.0658, 0.1542};

inline constexpr double kDefaultRetention = 0.9;

struct MemoryState {
  double stability = 0;   // days, the model's own (before the child's factor)
  double difficulty = 0;  // 1-10
  WallSeconds last = 0;   // the last recall (or the introduction)
  WallSeconds due = 0;    // the local midnight from which the word is asked again
  friend bool operator==(const MemoryState&, const MemoryState&) = default;
};

// How one child's memory differs from the model's: `factor` multiplies every stability where
// recall is predicted (below 1 for a child who forgets faster).
struct MemoryModel {
  MemoryWeights w = kDefaultWeights;
  double factor = 1;
  double retention = kDefaultRetention;
};

// R(t, S): the probability of recall `days` after the last recall at stability `stability`.
double retrievability(double days, double stability, const MemoryWeights& w = kDefaultWeights);
// I(r, S): days until recall falls to `retention`.
double intervalDays(double retention, double stability, const MemoryWeights& w = kDefaultWeights);
// D0(G), clamped to [1, 10].
double initialDifficulty(Grade grade, const MemoryWeights& w = kDefaultWeights);

// The predicted recall of a word at `now` under the child's factor.
double predictedRecall(const MemoryState& state, WallSeconds now, const MemoryModel& model);

// The first meeting of a word with `grade` (a card shown: Again) at `now`.
MemoryState firstExposure(Grade grade, WallSeconds now, const MemoryModel& model);

// The state after a recall with `grade` at `now`: the later-day rules when `now` falls on a
// later local day than the last recall, the same-day rule otherwise. The due day is the local
// midnight of `now`'s day plus max(1, round(I)) at the model's retention.
MemoryState afterRecall(const MemoryState& state, Grade grade, WallSeconds now,
                        const MemoryModel& model);

// The local midnight from which a word is asked again under `model` (its factor and retention
// as they are now): the day of the last recall plus max(1, round(I)).
WallSeconds dueDay(const MemoryState& state, const MemoryModel& model);

// A right answer is Good, a wrong one Again.
inline Grade gradeOf(bool right) {
  return right ? Grade::Good : Grade::Again;
}

// One recall as the factor's fit sees it: the days since the recall before it, the model's
// stability then, and whether the child got it right.
struct RecallSample {
  double days = 0;
  double stability = 0;
  bool right = false;
};

// The sample a recall at `now` of a word in `before` gives the fit; none on the day of the
// recall before it, where the same-day rule, not the forgetting curve, holds.
std::optional<RecallSample> recallSample(const MemoryState& before, bool right, WallSeconds now);

// The factor fitted once there are this many recalls and again every as many more.
inline constexpr std::size_t kFactorFitEvery = 50;
// The factor is kept within these bounds: a few unlucky answers never make a word due hourly
// or never.
inline constexpr double kMinFactor = 0.1;
inline constexpr double kMaxFactor = 10;

// True when the recall count `recalls` (after one more) is one at which the factor is fitted.
inline bool factorFitDue(std::size_t recalls) {
  return recalls >= kFactorFitEvery && recalls % kFactorFitEvery == 0;
}

// The factor that makes the child's answers most likely: the maximum over k of
// sum(right ? log R(t, kS) : log(1 - R(t, kS))). 1 for no samples.
double fitStabilityFactor(const std::vector<RecallSample>& samples,
                          const MemoryWeights& w = kDefaultWeights);

}  // namespace wf
