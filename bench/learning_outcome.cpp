// What a child remembers after 30 days of book 1, and the minutes it took, under three ways of
// deciding the day's work, in one run on the same simulated learners:
//  - today's loop: the child tests the units in turn by itself (cards and a test of a new unit,
//    then one unit a day in turn), reviews the notebook's due words, and does 再练一次 of every
//    round's wrong words;
//  - the lesson: the app's own plan (planLesson) over the app's own memory model (afterRecall,
//    the child's factor fitted by fitStabilityFactor), the notebook's due words among its
//    reviews, a wrong answer asked again three questions later;
//  - the ideal scheduler: the same plan over the learner's true memory.
// The learner is the memory model itself (answers right with probability R), and a child whose
// every stability counts half. The lesson and the ideal scheduler run at four targets; the
// minutes each needs for today's loop's recall are interpolated between them. Exits 1 when the
// lesson needs more minutes than today's loop or more than 1.1 x the ideal scheduler's, or when
// the headless app, driven a run a day through one seed of the child's lesson, plans a day
// otherwise than the simulation (about 30 s; --no-app leaves it out).
//
// Usage: bench_learning_outcome [SEEDS] [--no-app]  (default 20 seeds; TZ is Asia/Shanghai)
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

#include <unistd.h>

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

// One day of a planned run as the app would show it: the plan's counts, then every ask (the
// word, whether it is a second ask, whether the learner got it right) and the cards.
struct DayLog {
  std::size_t reviews = 0;
  std::vector<std::size_t> fresh;
  struct Ask {
    std::size_t word;
    bool retry;
    bool right;
  };
  std::vector<Ask> asks;
};

// The lesson (ideal = false: the app's model, fitted to the answers) or the ideal scheduler
// (the learner's own memory and factor), a day at a time.
class PlannedRun {
 public:
  PlannedRun(Learner learner, double target, bool ideal)
      : learner_(std::move(learner)), belief_(learner_.memory.size()), ideal_(ideal) {
    settings_.model.retention = target;
    if (ideal) settings_.model.factor = learner_.truth.factor;
  }

  // The day's lesson from 10:00, an answer every 9 s and a card every 4 s; or at the moments
  // given (the app's own, read from its trace), one per ask and one per card.
  DayLog day(int d, const std::vector<WallSeconds>* askAt = nullptr,
             const std::vector<WallSeconds>* cardAt = nullptr) {
    WallSeconds t = dayAt(d, 10);
    if (ideal_) {
      for (std::size_t w = 0; w < belief_.size(); ++w) belief_[w] = learner_.memory[w];
    }
    // The lesson's reviews take in the notebook's due words too, as the app's do.
    std::vector<std::size_t> notebookDue;
    if (!ideal_) {
      std::vector<ReviewEntry> entries;
      std::vector<std::size_t> words;
      for (const auto& [w, e] : notebook_) {
        entries.push_back(e);
        words.push_back(w);
      }
      for (std::size_t i : dueForReview(entries, t)) notebookDue.push_back(words[i]);
    }
    const LessonPlan plan = planLesson(belief_, t, settings_, DayDone{}, notebookDue);
    DayLog today;
    today.reviews = plan.reviews.size();
    today.fresh = plan.fresh;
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
      t = at(askAt, today.asks.size(), t + static_cast<WallSeconds>(kSecondsPerAnswer));
      seconds_ += kSecondsPerAnswer;
      const bool right = learner_.answer(ask.word, t);
      today.asks.push_back({ask.word, ask.retry, right});
      if (!ideal_ && !ask.retry) noteAnswer(ask.word, right, t);
      if (ideal_)
        belief_[ask.word] = learner_.memory[ask.word];
      else
        recalled(ask.word, right, t);
      if (!right && !ask.retry)
        asks.insert(
            asks.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(3, asks.size())),
            Ask{ask.word, true});
    }
    for (std::size_t i = 0; i < plan.fresh.size(); ++i) {
      const std::size_t w = plan.fresh[i];
      t = at(cardAt, i, t + static_cast<WallSeconds>(kSecondsPerCard));
      seconds_ += kSecondsPerCard;
      learner_.card(w, t);
      belief_[w] = ideal_ ? learner_.memory[w] : firstExposure(Grade::Again, t, settings_.model);
    }
    return today;
  }

  Outcome outcome() const {
    return {seconds_ / 60 / (kDays - 1), learner_.knownShare(dayAt(kDays, 10)),
            settings_.model.factor};
  }

 private:
  static WallSeconds at(const std::vector<WallSeconds>* moments, std::size_t i,
                        WallSeconds otherwise) {
    return moments && i < moments->size() ? (*moments)[i] : otherwise;
  }
  void noteAnswer(std::size_t w, bool right, WallSeconds t) {
    std::optional<ReviewEntry> entry;
    if (auto it = notebook_.find(w); it != notebook_.end()) entry = it->second;
    if (const std::optional<ReviewEntry> after = afterAnswer(entry, right, true, t))
      notebook_[w] = *after;
    else
      notebook_.erase(w);
  }
  void recalled(std::size_t w, bool right, WallSeconds t) {
    if (const auto sample = recallSample(*belief_[w], right, t)) samples_.push_back(*sample);
    belief_[w] = afterRecall(*belief_[w], gradeOf(right), t, settings_.model);
    ++recalls_;
    if (factorFitDue(recalls_))
      settings_.model.factor = fitStabilityFactor(samples_, settings_.model.w);
  }

  Learner learner_;
  BookMemory belief_;
  LessonSettings settings_;
  bool ideal_;
  std::map<std::size_t, ReviewEntry> notebook_;
  std::vector<RecallSample> samples_;
  std::size_t recalls_ = 0;
  double seconds_ = 0;
};

Outcome planned(const Learner& learner, double target, bool ideal) {
  PlannedRun run(learner, target, ideal);
  for (int d = 1; d < kDays; ++d) static_cast<void>(run.day(d));
  return run.outcome();
}

// The keyboard's taps for a text (percent of the window), capitals through the shift key.
std::string tapsFor(const std::string& text) {
  const std::string rows[3] = {"qwertyuiop", "asdfghjkl.", "zxcvbnm'-/"};
  const int y[3] = {45, 35, 25};
  std::string script;
  for (char c : text) {
    const bool capital = c >= 'A' && c <= 'Z';
    const char lower = capital ? static_cast<char>(c - 'A' + 'a') : c;
    if (capital) script += "tap 15 8\n";
    if (c == ' ') script += "tap 38 8\n";
    for (int r = 0; r < 3; ++r) {
      const auto at = rows[r].find(lower);
      if (at != std::string::npos)
        script += "tap " + std::to_string(10 + 9 * static_cast<int>(at)) + " " +
                  std::to_string(y[r]) + "\n";
    }
    if (capital) script += "tap 15 8\n";
  }
  return script;
}

bool writeText(const std::string& path, const std::string& text) {
  std::FILE* f = std::fopen(path.c_str(), "w");
  if (!f) return false;
  const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  return std::fclose(f) == 0 && written;
}

std::string readText(const std::string& path) {
  std::string text;
  if (std::FILE* f = std::fopen(path.c_str(), "r")) {
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
    std::fclose(f);
  }
  return text;
}

// A field of one trace line, as text ("" when missing): enough for the lines this bench reads.
std::string fieldOf(const std::string& line, const std::string& name) {
  const std::string key = "\"" + name + "\":";
  const auto at = line.find(key);
  if (at == std::string::npos) return {};
  std::size_t from = at + key.size();
  if (line[from] == '"') {
    std::string out;
    for (std::size_t i = from + 1; i < line.size() && line[i] != '"'; ++i) {
      if (line[i] == '\\' && i + 1 < line.size()) ++i;
      out += line[i];
    }
    return out;
  }
  const auto end = line.find_first_of(",}", from);
  return line.substr(from, end - from);
}

// One seed of the lesson driven through the headless app, a run a day on one writable folder,
// answering as the simulated learner did: the app's own plan (from its stored memory) must name
// the same reviews in the same order and the same new words as the simulation's. Gives the
// days that agree; the first difference is printed.
int agreeingDays(const Learner& learner, const std::vector<std::string>& words) {
  PlannedRun run(learner, kDefaultRetention, false);
  const std::string folder = "/tmp/wf_learning_outcome_" + std::to_string(::getpid());
  const std::string data = folder + "/data/";
  if (std::system(("rm -rf '" + folder + "' && mkdir -p '" + data + "'").c_str()) != 0) return 0;
  int agreed = 0;
  for (int day = 1; day < kDays; ++day) {
    // The day as the simulation sees it, tried on a copy; the app then answers the same way,
    // and the simulation takes the day on at the app's own moments.
    PlannedRun trial = run;
    const DayLog expect = trial.day(day);
    std::string script = "until-scene MenuSence 60\nwait 1\n";
    if (day == 1) script += "tap 68 22\nwait 1\n";
    script += "tap 40 32\nuntil-scene BookMenuSence\nwait 3\ntap 16 56\n";
    if (!expect.asks.empty()) script += "until-scene TestKeyboardSence\nwait 1.5\n";
    for (const DayLog::Ask& a : expect.asks)
      script += tapsFor(a.right ? words[a.word] : "zz") + "tap 85 8\nwait 2.7\n" +
                (a.right ? "" : "tap 88 84\nwait 0.2\n");
    if (!expect.fresh.empty()) script += "until-scene WordSence 20\n";
    script += "until-scene BookMenuSence 300\nwait 2\nquit\n";
    const std::string scriptPath = folder + "/day.txt", trace = folder + "/day.jsonl";
    if (!writeText(scriptPath, script)) return agreed;
    const std::string command = "TZ=Asia/Shanghai '" WF_BENCH_BINARY_DIR
                                "/wordfinch' --headless "
                                "--resources '" WF_BENCH_BINARY_DIR "/resources' --writable '" +
                                data + "' --now " + std::to_string(dayAt(day, 10)) + " --script '" +
                                scriptPath + "' --trace '" + trace + "' >/dev/null 2>'" + folder +
                                "/err.txt'";
    if (std::system(command.c_str()) != 0) {
      std::printf("day %d: the app's run failed (kept in %s): %s\n", day, folder.c_str(),
                  readText(folder + "/err.txt").c_str());
      return agreed;
    }
    std::size_t reviews = 0, fresh = 0;
    bool planSeen = false;
    std::vector<std::string> asked, cards;
    std::vector<WallSeconds> askAt, cardAt;
    const std::string lines = readText(trace);
    for (std::size_t from = 0; from < lines.size();) {
      std::size_t end = lines.find('\n', from);
      if (end == std::string::npos) end = lines.size();
      const std::string line = lines.substr(from, end - from);
      from = end + 1;
      const std::string ev = fieldOf(line, "ev");
      if (ev == "plan" && !planSeen) {
        planSeen = true;
        reviews = static_cast<std::size_t>(std::atoi(fieldOf(line, "reviews").c_str()));
        fresh = static_cast<std::size_t>(std::atoi(fieldOf(line, "new").c_str()));
      } else if (ev == "answer") {
        asked.push_back(fieldOf(line, "word") + (fieldOf(line, "source") == "retry" ? "*" : ""));
        askAt.push_back(dayAt(day, 10) +
                        static_cast<WallSeconds>(std::atof(fieldOf(line, "t").c_str())));
      } else if (ev == "record" && fieldOf(line, "kind") == "card") {
        cards.push_back(fieldOf(line, "word"));
        cardAt.push_back(dayAt(day, 10) +
                         static_cast<WallSeconds>(std::atof(fieldOf(line, "t").c_str())));
      }
    }
    std::vector<std::string> wantAsked, wantCards;
    for (const DayLog::Ask& a : expect.asks)
      wantAsked.push_back(words[a.word] + (a.retry ? "*" : ""));
    for (std::size_t w : expect.fresh) wantCards.push_back(words[w]);
    if (reviews != expect.reviews || fresh != expect.fresh.size() || asked != wantAsked ||
        cards != wantCards) {
      std::printf(
          "day %d: the app planned %zu reviews and %zu new words, asked %zu and showed %zu "
          "cards; the simulation %zu, %zu, %zu and %zu\n",
          day, reviews, fresh, asked.size(), cards.size(), expect.reviews, expect.fresh.size(),
          wantAsked.size(), wantCards.size());
      break;
    }
    const DayLog taken = run.day(day, &askAt, &cardAt);
    bool same = taken.asks.size() == expect.asks.size();
    for (std::size_t i = 0; same && i < taken.asks.size(); ++i)
      same = taken.asks[i].right == expect.asks[i].right;
    if (!same) {
      std::printf("day %d: an answer drawn at the app's moment differs from the trial's\n", day);
      break;
    }
    ++agreed;
  }
  static_cast<void>(std::system(("rm -rf '" + folder + "'").c_str()));
  return agreed;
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
  int seeds = 20;
  bool throughApp = true;
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--no-app")
      throughApp = false;
    else
      seeds = std::max(1, std::atoi(argv[i]));
  }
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
  std::vector<std::string> words;
  for (int u = 1; u <= units; ++u)
    for (int w = 1; w <= wordCountOf(dict, 1, u); ++w) {
      unitOf.push_back(u);
      words.push_back(dictText(dict, wordEnKey(1, u, w)));
    }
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
  if (throughApp) {
    const int days = agreeingDays(Learner(0.5, unitOf.size(), 1000), words);
    std::printf("\nthrough the headless app (child, seed 1000, target 0.9): %d of %d days agree\n",
                days, kDays - 1);
    if (days != kDays - 1) pass = false;
  }
  std::printf("\n%s\n", pass ? "pass" : "FAIL");
  return pass ? 0 : 1;
}
