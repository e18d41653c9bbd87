// What a child remembers after 30 days of book 1, and the minutes it took, under three ways of
// deciding the day's work, in one run on the same simulated learners:
//  - today's loop: the child tests the units in turn by itself (cards and a test of a new unit,
//    then one unit a day in turn), reviews the notebook's due words, and does 再练一次 of every
//    round's wrong words;
//  - the lesson: the app's own plan (planLesson) over the app's own memory model (afterRecall,
//    the child's factor fitted by fitStabilityFactor), a wrong answer asked again three questions
//    later;
//  - the ideal scheduler: the same plan over the learner's true memory.
// The learner is the memory model itself (answers right with probability R), and a child whose
// every stability counts half. The lesson and the ideal scheduler run at four targets; the
// minutes each needs for today's loop's recall are interpolated between them. Exits 1 when the
// lesson needs more minutes than today's loop or more than 1.1 x the ideal scheduler's.
//
// Usage: bench_learning_outcome [SEEDS]  (default 20; TZ is set to Asia/Shanghai)
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "content/content_keys.h"
#include "content/lesson_plan.h"
#include "content/memory_model.h"
#include "content/review_schedule.h"
#include "content/word_dictionary.h"
#include "engine/storage/plist.h"

namespace {

using namespace wf;

constexpr int kDays = 30;
constexpr double kSecondsPerAnswer = kDefaultSecondsPerAnswer;
constexpr double kSecondsPerCard = kDefaultSecondsPerCard;
constexpr double kKnown = 0.9;  // a word counts as remembered at R >= 0.9
constexpr double kTargets[] = {0.85, 0.9, 0.95, 0.97};
constexpr double kAllowedOverIdeal = 1.1;
// 2027-03-01 00:00 in Asia/Shanghai: day 1.
constexpr WallSeconds kDayOne = 1803830400;

WallSeconds dayAt(int day, int hour) {
  return localDayStart(kDayOne, day - 1) + hour * 3600;
}

// The simulated child: the true memory of every word and the dice of its answers.
struct Learner {
  MemoryModel truth;
  std::vector<std::optional<MemoryState>> memory;
  std::mt19937 random;

  Learner(double factor, std::size_t words, unsigned seed) : memory(words), random(seed) {
    truth.factor = factor;
  }
  double recall(std::size_t w, WallSeconds t) const {
    return memory[w] ? predictedRecall(*memory[w], t, truth) : 0;
  }
  void card(std::size_t w, WallSeconds t) {
    memory[w] = memory[w] ? afterRecall(*memory[w], Grade::Good, t, truth)
                          : firstExposure(Grade::Again, t, truth);
  }
  bool answer(std::size_t w, WallSeconds t) {
    const bool right = std::uniform_real_distribution<double>(0, 1)(random) < recall(w, t);
    memory[w] = memory[w] ? afterRecall(*memory[w], gradeOf(right), t, truth)
                          : firstExposure(gradeOf(right), t, truth);
    return right;
  }
  double knownShare(WallSeconds t) const {
    std::size_t known = 0;
    for (std::size_t w = 0; w < memory.size(); ++w) known += recall(w, t) >= kKnown ? 1 : 0;
    return static_cast<double>(known) / static_cast<double>(memory.size());
  }
};

struct Outcome {
  double minutes = 0;  // a day, over the days of work
  double recall = 0;   // share of the book's words at R >= 0.9 on day 30 at 10:00
  double factor = 1;   // the lesson's fitted factor at the end
};

// Today's loop, with the notebook's own schedule.
Outcome todaysLoop(Learner learner, const std::vector<int>& unitOf, int units) {
  std::map<std::size_t, ReviewEntry> notebook;
  double seconds = 0;
  auto noteAnswer = [&](std::size_t w, bool right, bool inReview, WallSeconds t) {
    std::optional<ReviewEntry> entry;
    if (auto it = notebook.find(w); it != notebook.end()) entry = it->second;
    const std::optional<ReviewEntry> after = afterAnswer(entry, right, inReview, t);
    if (after)
      notebook[w] = *after;
    else
      notebook.erase(w);
  };
  // One round, then 再练一次 of its wrong words once.
  auto round = [&](const std::vector<std::size_t>& words, bool inReview, WallSeconds& t) {
    std::vector<std::size_t> wrong;
    for (std::size_t w : words) {
      t += static_cast<WallSeconds>(kSecondsPerAnswer);
      seconds += kSecondsPerAnswer;
      const bool right = learner.answer(w, t);
      noteAnswer(w, right, inReview, t);
      if (!right) wrong.push_back(w);
    }
    for (std::size_t w : wrong) {
      t += static_cast<WallSeconds>(kSecondsPerAnswer);
      seconds += kSecondsPerAnswer;
      noteAnswer(w, learner.answer(w, t), false, t);
    }
  };
  for (int day = 1; day < kDays; ++day) {
    WallSeconds t = dayAt(day, 10);
    std::vector<ReviewEntry> entries;
    std::vector<std::size_t> words;
    for (const auto& [w, e] : notebook) {
      entries.push_back(e);
      words.push_back(w);
    }
    std::vector<std::size_t> due;
    for (std::size_t i : dueForReview(entries, t)) due.push_back(words[i]);
    if (!due.empty()) round(due, true, t);
    const int unit = day <= units ? day : 1 + (day - 1) % units;
    std::vector<std::size_t> test;
    for (std::size_t w = 0; w < unitOf.size(); ++w)
      if (unitOf[w] == unit) test.push_back(w);
    if (day <= units)
      for (std::size_t w : test) {
        t += static_cast<WallSeconds>(kSecondsPerCard);
        seconds += kSecondsPerCard;
        learner.card(w, t);
      }
    round(test, false, t);
  }
  return {seconds / 60 / (kDays - 1), learner.knownShare(dayAt(kDays, 10)), 1};
}

// The lesson (ideal = false: the app's model, fitted to the answers) or the ideal scheduler
// (the learner's own memory and factor).
Outcome planned(Learner learner, double target, bool ideal) {
  const std::size_t n = learner.memory.size();
  BookMemory belief(n);
  LessonSettings settings;
  settings.model.retention = target;
  if (ideal) settings.model.factor = learner.truth.factor;
  std::vector<RecallSample> samples;
  std::size_t recalls = 0;
  double seconds = 0;
  auto recalled = [&](std::size_t w, bool right, WallSeconds t) {
    if (const auto sample = recallSample(*belief[w], right, t)) samples.push_back(*sample);
    belief[w] = afterRecall(*belief[w], gradeOf(right), t, settings.model);
    ++recalls;
    if (!ideal && factorFitDue(recalls))
      settings.model.factor = fitStabilityFactor(samples, settings.model.w);
  };
  for (int day = 1; day < kDays; ++day) {
    WallSeconds t = dayAt(day, 10);
    if (ideal) {
      for (std::size_t w = 0; w < n; ++w) belief[w] = learner.memory[w];
    }
    const LessonPlan plan = planLesson(belief, t, settings, DayDone{});
    // Reviews with a wrong word asked once more after three other questions (or at the end).
    struct Ask {
      std::size_t word;
      bool retry;
    };
    std::deque<Ask> asks;
    for (std::size_t w : plan.reviews) asks.push_back({w, false});
    while (!asks.empty()) {
      const Ask ask = asks.front();
      asks.pop_front();
      t += static_cast<WallSeconds>(kSecondsPerAnswer);
      seconds += kSecondsPerAnswer;
      const bool right = learner.answer(ask.word, t);
      if (ideal)
        belief[ask.word] = learner.memory[ask.word];
      else
        recalled(ask.word, right, t);
      if (!right && !ask.retry)
        asks.insert(
            asks.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(3, asks.size())),
            Ask{ask.word, true});
    }
    for (std::size_t w : plan.fresh) {
      t += static_cast<WallSeconds>(kSecondsPerCard);
      seconds += kSecondsPerCard;
      learner.card(w, t);
      belief[w] = ideal ? learner.memory[w] : firstExposure(Grade::Again, t, settings.model);
    }
  }
  return {seconds / 60 / (kDays - 1), learner.knownShare(dayAt(kDays, 10)), settings.model.factor};
}

// Minutes at `recall` along the (recall, minutes) points of the targets in increasing order,
// linear between the two targets whose recall first reaches it, extended beyond the ends.
double minutesAt(const std::vector<Outcome>& points, double recall, bool& extrapolated) {
  // Along the targets in order: the first pair whose recall reaches `recall`.
  std::size_t i = 1;
  while (i + 1 < points.size() && points[i].recall < recall) ++i;
  extrapolated = recall < points.front().recall || recall > points[i].recall;
  const Outcome& a = points[i - 1];
  const Outcome& b = points[i];
  if (b.recall - a.recall < 1e-12) return (a.minutes + b.minutes) / 2;
  return a.minutes + (b.minutes - a.minutes) * (recall - a.recall) / (b.recall - a.recall);
}

Outcome meanOf(const std::vector<Outcome>& runs) {
  Outcome m{0, 0, 0};
  for (const Outcome& o : runs) {
    m.minutes += o.minutes / static_cast<double>(runs.size());
    m.recall += o.recall / static_cast<double>(runs.size());
    m.factor += o.factor / static_cast<double>(runs.size());
  }
  return m;
}

}  // namespace

int main(int argc, char** argv) {
  setenv("TZ", "Asia/Shanghai", 1);
  tzset();
  const int seeds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
  const engine::ValueMap root =
      engine::readPlistMap(WF_BENCH_BINARY_DIR "/resources/strings.plist");
  const auto dataIt = root.find("data");
  const engine::ValueMap catalogue =
      dataIt == root.end() ? engine::ValueMap{} : dataIt->second.asValueMap();
  const auto dictIt = catalogue.find(kWordDictionaryKey);
  if (dictIt == catalogue.end() || dictIt->second.asValueMap().empty()) {
    std::fprintf(stderr, "no word dictionary in %s/resources/strings.plist\n", WF_BENCH_BINARY_DIR);
    return 2;
  }
  const engine::ValueMap& dict = dictIt->second.asValueMap();
  const int units = unitCountOf(dict, 1);
  std::vector<int> unitOf;
  for (int u = 1; u <= units; ++u)
    for (int w = 1; w <= wordCountOf(dict, 1, u); ++w) unitOf.push_back(u);
  if (unitOf.empty()) {
    std::fprintf(stderr, "book 1 has no words\n");
    return 2;
  }
  std::printf("book 1: %zu words in %d units, %d days, %d seeds, %.0f s an answer, %.0f s a card\n",
              unitOf.size(), units, kDays, seeds, kSecondsPerAnswer, kSecondsPerCard);
  bool pass = true;
  for (const auto& [name, factor] : {std::pair{"model", 1.0}, std::pair{"child", 0.5}}) {
    std::vector<Outcome> loopRuns;
    std::map<double, std::vector<Outcome>> lessonRuns, idealRuns;
    for (int s = 0; s < seeds; ++s) {
      const Learner learner(factor, unitOf.size(), static_cast<unsigned>(1000 + s));
      loopRuns.push_back(todaysLoop(learner, unitOf, units));
      for (double target : kTargets) {
        lessonRuns[target].push_back(planned(learner, target, false));
        idealRuns[target].push_back(planned(learner, target, true));
      }
    }
    const Outcome loop = meanOf(loopRuns);
    std::printf("\nlearner %s (stabilities x %.1f)\n", name, factor);
    std::printf("%-12s %7s %12s %10s %8s\n", "scheduler", "target", "minutes/day", "recall %",
                "factor");
    std::printf("%-12s %7s %12.2f %10.1f %8s\n", "today's loop", "-", loop.minutes,
                loop.recall * 100, "-");
    std::vector<Outcome> lessonPoints, idealPoints;
    for (double target : kTargets) {
      const Outcome l = meanOf(lessonRuns[target]);
      const Outcome i = meanOf(idealRuns[target]);
      lessonPoints.push_back(l);
      idealPoints.push_back(i);
      std::printf("%-12s %7.2f %12.2f %10.1f %8.2f\n", "lesson", target, l.minutes, l.recall * 100,
                  l.factor);
      std::printf("%-12s %7.2f %12.2f %10.1f %8.2f\n", "ideal", target, i.minutes, i.recall * 100,
                  i.factor);
    }
    bool lessonOut = false, idealOut = false;
    const double lessonMinutes = minutesAt(lessonPoints, loop.recall, lessonOut);
    const double idealMinutes = minutesAt(idealPoints, loop.recall, idealOut);
    std::printf(
        "at today's loop's recall %.1f %%: today's loop %.2f, lesson %.2f%s, ideal %.2f%s "
        "minutes a day; lesson / loop %.2f, lesson / ideal %.2f\n",
        loop.recall * 100, loop.minutes, lessonMinutes, lessonOut ? " (extrapolated)" : "",
        idealMinutes, idealOut ? " (extrapolated)" : "", lessonMinutes / loop.minutes,
        lessonMinutes / idealMinutes);
    if (lessonMinutes > loop.minutes || lessonMinutes > kAllowedOverIdeal * idealMinutes)
      pass = false;
  }
  std::printf("\n%s\n", pass ? "pass" : "FAIL");
  return pass ? 0 : 1;
}
