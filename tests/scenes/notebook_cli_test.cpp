// The mistakes notebook across runs of the real program, driven by scripts on the shipped
// content: a test with wrong answers, the next day's badge and review, and a run killed in the
// middle of its test.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/image.h"
#include "engine/storage/settings_store.h"
#include "support/app_run.h"
#include "support/badge_shot.h"
#include "support/json_line.h"
#include "support/process.h"
#include "support/scoped_time_zone.h"
#include "support/scratch_dir.h"

namespace wf {
namespace {

// Noon, UTC; the child runs with TZ=UTC, so its next day starts 12 hours later.
constexpr long long kNoon = 1779969600;
constexpr long long kDay = 86400;

// One answer: typed, OK, the mark; a wrong one's copy step skipped.
std::string answerScript(const std::string& typed, bool wrong) {
  return test::keyboardTaps(typed) + "tap 85 8\nwait 2.7\n" +
         (wrong ? "tap 88 84\nwait 0.2\n" : "");
}

const std::string kToBookMenu = "until-scene MenuSence 60\nwait 1\n";
const std::string kOpenBook1 = "tap 40 32\nuntil-scene BookMenuSence\nwait 3\n";
// First start: the consent dialog's agree button, then book 1's spelling test of unit 1, type 1.
const std::string kFirstTest = kToBookMenu + "tap 68 22\nwait 1\n" + kOpenBook1 +
                               "tap 22 19\nuntil-scene TestOptionSence\nwait 1.5\n"
                               "tap 50 9\nuntil-scene TestKeyboardSence\nwait 1.5\n";

struct CliRuns {
  CliRuns() {
    const char* current = std::getenv("LSAN_OPTIONS");
    std::string options = current ? std::string(current) + ":" : std::string();
    if (options.find("print_suppressions=0") == std::string::npos)
      setenv("LSAN_OPTIONS", (options + "print_suppressions=0").c_str(), 1);
  }
  CliRuns(const CliRuns&) = delete;
  CliRuns& operator=(const CliRuns&) = delete;

  test::ScopedTimeZone zone{"UTC"};
  test::ScratchDir scratch;
  int count = 0;

  std::string writeScript(const std::string& script) {
    std::string name = "s";
    name += std::to_string(++count);
    name += ".txt";
    return scratch.write(name, script);
  }
  std::vector<std::string> argv(const std::string& data, long long now, const std::string& script,
                                const std::string& trace) {
    return test::appArgv(data, now, writeScript(script), trace);
  }
  // A numbered file name in the scratch folder ("s3.txt"), built without the temporaries that
  // the compiler's overlap check misreads.
  std::string numbered(const char* head, int n, const char* tail) {
    std::string name = head;
    name += std::to_string(n);
    name += tail;
    return scratch.file(name);
  }
  // Runs to the end of the script; gives the trace's events.
  std::vector<engine::ValueMap> run(const std::string& data, long long now,
                                    const std::string& script) {
    const std::string trace = numbered("t", count + 1, ".jsonl");
    auto r = test::runApp(argv(data, now, script, trace), scratch.path(), trace);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return r.events;
  }
  // A copy of the data folder, to try a script out without touching the real one.
  std::string copyOf(const std::string& data) {
    const std::string copy = numbered("probe", ++count, "/");
    std::filesystem::copy(data, copy, std::filesystem::copy_options::recursive);
    return copy;
  }
};

// The words the test asks, in order, found by answering every one with nothing.
std::vector<std::string> askedWords(const std::vector<engine::ValueMap>& events) {
  std::vector<std::string> words;
  for (const auto& e : test::eventsNamed(events, "answer"))
    words.push_back(e.at("word").asString());
  return words;
}

// Red where the badge of the notebook button (84 %, 56 %) stands, from a screenshot.
bool badgeShown(const std::string& png) {
  return test::badgeShownAt(png, 403);
}

struct StoredEntry {
  std::string word;
  int box;
  long long due;
  int wrong;
};
std::vector<StoredEntry> storedNotebook(const std::string& data) {
  std::string error;
  auto store = engine::SettingsStore::open(data + "settings.sqlite", error);
  std::vector<engine::SqlRow> rows;
  EXPECT_TRUE(
      store->query({"SELECT word, box, due, wrong FROM notebook ORDER BY word", {}}, rows, error))
      << error;
  std::vector<StoredEntry> out;
  for (const auto& r : rows)
    out.push_back({engine::sqlText(r[0]), static_cast<int>(engine::sqlInt(r[1])),
                   engine::sqlInt(r[2]), static_cast<int>(engine::sqlInt(r[3]))});
  return out;
}

TEST(NotebookCliTest, TwoWrongAnswersComeBackTheNextDayAndMoveByTheirReview) {
  for (bool killed : {false, true}) {
    SCOPED_TRACE(killed ? "killed in the middle of the test" : "test finished, then quit");
    CliRuns cli;
    const std::string data = cli.scratch.file("data/");
    // The asking order of this second, tried out on a data folder of its own.
    std::string probe = kFirstTest;
    for (int i = 0; i < 10; ++i) probe += answerScript("", true);
    const std::vector<std::string> order =
        askedWords(cli.run(cli.scratch.file("p/"), kNoon, probe));
    ASSERT_EQ(order.size(), 10u);

    // Wrong, right, wrong, then right to the end (or killed after the second wrong one).
    std::string script = kFirstTest + answerScript("", true) + answerScript(order[1], false) +
                         answerScript("zz", true);
    const std::set<std::string> wrong = {order[0], order[2]};
    if (killed) {
      script += "wait 100000\n";
      const std::string trace = cli.scratch.file("killed.jsonl");
      test::BackgroundProcess app;
      ASSERT_TRUE(app.start(cli.argv(data, kNoon, script, trace), cli.scratch.file("err.txt")));
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
      while (
          test::eventsNamed(test::parseJsonLines(test::readFileBytes(trace)), "notebook").size() <
          2) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the answers never came";
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
      EXPECT_EQ(app.stop(SIGKILL), -1);
    } else {
      for (std::size_t i = 3; i < order.size(); ++i) script += answerScript(order[i], false);
      script += "wait 1\nquit\n";
      const auto events = cli.run(data, kNoon, script);
      EXPECT_EQ(test::eventsNamed(events, "answer").size(), 10u);
      EXPECT_EQ(test::eventsNamed(events, "notebook").size(), 2u);
    }
    // In the notebook once each, box 1, due at the next midnight.
    std::vector<StoredEntry> stored = storedNotebook(data);
    ASSERT_EQ(stored.size(), 2u);
    for (const StoredEntry& e : stored) {
      EXPECT_TRUE(wrong.count(e.word)) << e.word;
      EXPECT_EQ(e.box, 1);
      EXPECT_EQ(e.due, kNoon - kDay / 2 + kDay);
      EXPECT_EQ(e.wrong, 1) << "none twice";
    }

    // The same day: no badge, and the notebook says when the next review is.
    const std::string sameDay = cli.scratch.file("same-day.png");
    auto events = cli.run(data, kNoon,
                          kToBookMenu + kOpenBook1 + "screenshot " + sameDay +
                              "\ntap 84 56\nwait 1.5\nexpect-scene BookMenuSence\nquit\n");
    EXPECT_FALSE(badgeShown(sameDay));
    const auto effects = test::eventsNamed(events, "effect");
    ASSERT_GE(effects.size(), 2u);
    EXPECT_EQ(effects.back().at("file").asString(), "ef_right.mp3") << "the message box";

    // The next day: the badge, and a review of exactly those two words.
    const std::string review = kToBookMenu + kOpenBook1 + "screenshot " +
                               cli.scratch.file("next-day.png") +
                               "\ntap 84 56\nuntil-scene TestKeyboardSence\nwait 1.5\n";
    std::string tryOut = review + answerScript("", true) + answerScript("", true) + "quit\n";
    const std::vector<std::string> reviewOrder =
        askedWords(cli.run(cli.copyOf(data), kNoon + kDay, tryOut));
    ASSERT_EQ(reviewOrder.size(), 2u);
    EXPECT_EQ(std::set<std::string>(reviewOrder.begin(), reviewOrder.end()), wrong);
    events =
        cli.run(data, kNoon + kDay,
                review + answerScript(reviewOrder[0], false) + answerScript("qq", true) + "quit\n");
    EXPECT_TRUE(badgeShown(cli.scratch.file("next-day.png")));
    const auto answers = test::eventsNamed(events, "answer");
    ASSERT_EQ(answers.size(), 2u);
    for (const auto& a : answers) EXPECT_EQ(a.at("source").asString(), "review");
    // Their recordings play (book 1, unit 1): once when put, once more in the copy step.
    std::set<std::string> music;
    for (const auto& m : test::eventsNamed(events, "music")) music.insert(m.at("file").asString());
    EXPECT_EQ(music.size(), 2u);
    for (const std::string& file : music) EXPECT_EQ(file.rfind("b1_w1_", 0), 0u) << file;
    stored = storedNotebook(data);
    ASSERT_EQ(stored.size(), 2u);
    for (const StoredEntry& e : stored) {
      const bool right = e.word == reviewOrder[0];
      EXPECT_EQ(e.box, right ? 2 : 1) << e.word;
      EXPECT_EQ(e.due, kNoon - kDay / 2 + (right ? 3 : 2) * kDay) << e.word;
    }
  }
}

}  // namespace
}  // namespace wf
