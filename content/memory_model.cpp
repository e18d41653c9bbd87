/*
 * Turns a word's stability and difficulty into a recall probability, an interval and a due day,
 * and moves them on with each answer. A state starts in firstExposure and goes through afterRecall
 * from then on; both set `last` before they call dueDay, which counts from it. The stored
 * stability leaves the child's factor out: it is multiplied in only where recall or an interval is
 * predicted. recallSample pairs an answer with the state before it, and fitStabilityFactor turns
 * such samples into the factor.
 */
#include "content/memory_model.h"

#include <algorithm>
#include <cmath>

namespace wf {

namespace {

constexpr double kSecondsPerDay = 86400;
// A stability never falls to zero, so R and I stay defined.
constexpr double kMinStability = 0.001;

// Scales the curve so that recall is 0.9 when the days equal the stability: (1 + factor) to the
// power -w[20] gives 0.9 back.
double decayFactor(const MemoryWeights& w) {
  return std::pow(0.9, -1 / w[20]) - 1;
}

double clampDifficulty(double d) {
  return std::clamp(d, 1.0, 10.0);
}

int gradeValue(Grade g) {
  return static_cast<int>(g);
}

}  // namespace

WallSeconds dueDay(const MemoryState& state, const MemoryModel& model) {
  const double days = intervalDays(model.retention, state.stability * model.factor, model.w);
  // A retention of 0 makes the interval infinite, and converting that to int is undefined, so it
  // becomes the longest step. An interval of 0.3 days rounds to 0 and is lifted to 1.
  const double rounded = std::isfinite(days) ? std::round(days) : 36500;
  const int step = static_cast<int>(std::clamp(rounded, 1.0, 36500.0));
  return localDayStart(state.last, step);
}

double retrievability(double days, double stability, const MemoryWeights& w) {
  const double s = std::max(stability, kMinStability);
  return std::pow(1 + decayFactor(w) * std::max(days, 0.0) / s, -w[20]);
}

// The inverse of retrievability, solved for the days. At retention 0.9 the two factors cancel, so
// stability 5 gives 5 days.
double intervalDays(double retention, double stability, const MemoryWeights& w) {
  return stability / decayFactor(w) * (std::pow(retention, -1 / w[20]) - 1);
}

double initialDifficulty(Grade grade, const MemoryWeights& w) {
  return clampDifficulty(w[4] - std::exp(w[5] * (gradeValue(grade) - 1)) + 1);
}

double predictedRecall(const MemoryState& state, WallSeconds now, const MemoryModel& model) {
  const double days = static_cast<double>(now - state.last) / kSecondsPerDay;
  return retrievability(days, state.stability * model.factor, model.w);
}

MemoryState firstExposure(Grade grade, WallSeconds now, const MemoryModel& model) {
  MemoryState s;
  s.stability = model.w[static_cast<std::size_t>(gradeValue(grade) - 1)];
  s.difficulty = initialDifficulty(grade, model.w);
  s.last = now;
  s.due = dueDay(s, model);
  return s;
}

MemoryState afterRecall(const MemoryState& state, Grade grade, WallSeconds now,
                        const MemoryModel& model) {
  const MemoryWeights& w = model.w;
  const int g = gradeValue(grade);
  const double s = std::max(state.stability, kMinStability);
  const double d = clampDifficulty(state.difficulty);
  double next = s;
  // Local days count, not 24 hours: answers at 23:50 and 00:10 take the later-day rules.
  if (localDayStart(now, 0) > localDayStart(state.last, 0)) {
    // R as predicted for this child, so a factor below 1 treats each recall as the harder one
    // it was.
    const double r = predictedRecall(state, now, model);
    if (g >= 2) {
      next = s *
             (1 + std::exp(w[8]) * (11 - d) * std::pow(s, -w[9]) * (std::exp(w[10] * (1 - r)) - 1));
    } else {
      // The second term caps a lapse: with the default weights a stability of 10 ends no higher
      // than about 9.5.
      next = std::min(
          w[11] * std::pow(d, -w[12]) * (std::pow(s + 1, w[13]) - 1) * std::exp(w[14] * (1 - r)),
          s / std::exp(w[17] * w[18]));
    }
  } else {
    // At stability 10 a Good answer gives about 0.90 with the default weights; the floor below
    // makes it 1, so a right answer never shortens the stability.
    double gain = std::exp(w[17] * (g - 3 + w[18])) * std::pow(s, -w[19]);
    if (g >= 3) gain = std::max(gain, 1.0);
    next = s * gain;
  }
  MemoryState after;
  after.stability = std::max(next, kMinStability);
  // The step shrinks as d nears 10, and w[7] pulls the result towards Easy's starting difficulty.
  // With the default weights a wrong answer takes 5 to about 8.35.
  after.difficulty = clampDifficulty(w[7] * initialDifficulty(Grade::Easy, w) +
                                     (1 - w[7]) * (d - w[6] * (g - 3) * (10 - d) / 9));
  after.last = now;
  after.due = dueDay(after, model);
  return after;
}

std::optional<RecallSample> recallSample(const MemoryState& before, bool right, WallSeconds now) {
  // Also leaves out an answer dated before the last one, as after a clock set back.
  if (localDayStart(now, 0) <= localDayStart(before.last, 0)) return std::nullopt;
  return RecallSample{static_cast<double>(now - before.last) / kSecondsPerDay, before.stability,
                      right};
}

double fitStabilityFactor(const std::vector<RecallSample>& samples, const MemoryWeights& w) {
  if (samples.empty()) return 1;
  auto logLikelihood = [&](double logFactor) {
    const double k = std::exp(logFactor);
    double sum = 0;
    for (const RecallSample& x : samples) {
      // Keeps both logarithms finite: a wrong answer after 0 days has recall 1, and log(0) would
      // swamp the sum.
      const double r = std::clamp(retrievability(x.days, x.stability * k, w), 1e-9, 1 - 1e-9);
      sum += x.right ? std::log(r) : std::log(1 - r);
    }
    return sum;
  };
  // A coarse scan over log k finds the best region (the likelihood may be flat where every
  // sample is right), then a golden-section search refines it.
  const double lo = std::log(kMinFactor), hi = std::log(kMaxFactor);
  constexpr int kSteps = 64;
  const double step = (hi - lo) / kSteps;
  int best = 0;
  double bestValue = logLikelihood(lo);
  for (int i = 1; i <= kSteps; ++i) {
    const double v = logLikelihood(lo + i * step);
    if (v > bestValue) {
      bestValue = v;
      best = i;
    }
  }
  // The neighbours of the best scan point bracket the peak, cut off at the bounds when the best is
  // the first or last.
  double a = std::max(lo, lo + (best - 1) * step), b = std::min(hi, lo + (best + 1) * step);
  const double ratio = (std::sqrt(5.0) - 1) / 2;
  double c = b - ratio * (b - a), e = a + ratio * (b - a);
  double fc = logLikelihood(c), fe = logLikelihood(e);
  for (int i = 0; i < 40; ++i) {
    // Each round keeps the side with the higher value and reuses one of the two likelihoods, so
    // only one pass over the samples is needed.
    if (fc > fe) {
      b = e;
      e = c;
      fe = fc;
      c = b - ratio * (b - a);
      fc = logLikelihood(c);
    } else {
      a = c;
      c = e;
      fc = fe;
      e = a + ratio * (b - a);
      fe = logLikelihood(e);
    }
  }
  return std::clamp(std::exp((a + b) / 2), kMinFactor, kMaxFactor);
}

}  // namespace wf
