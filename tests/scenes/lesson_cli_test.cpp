// Today's lesson across three local days of the real program (TZ=Asia/Shanghai, one writable
// folder): day 1 introduces book 1's first words as cards and asks nothing; day 2 asks them, a
// wrong one once more three questions on; day 3 asks the wrong one again and not the right ones.
// The badge on 今日学习 follows the plan line of each book-menu entry, and a run killed in the
// middle of day 2 keeps every traced answer's notebook, record and memory rows.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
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

constexpr long long kDay = 86400;
// 2027-03-01 10:00 in Asia/Shanghai, and that day's local midnight.
constexpr long long kDayOne = 1803866400;
constexpr long long kMidnightOne = kDayOne - 10 * 3600;
// Book 1 unit 1 in book order: the lesson's first eight new words.
const std::vector<std::string> kFirstWords = {"hello", "hi",   "goodbye", "bye",
                                              "I'm",   "name", "my",      "your"};

// One answer: typed, OK, the mark; a wrong one's copy step skipped.
std::string answerScript(const std::string& typed, bool wrong) {
  return test::keyboardTaps(typed) + "tap 85 8\nwait 2.7\n" +
         (wrong ? "tap 88 84\nwait 0.2\n" : "");
}

std::string openBook(bool firstStart, const std::string& shot) {
  return std::string("until-scene MenuSence 60\nwait 1\n") +
         (firstStart ? "tap 68 22\nwait 1\n" : "") +
         "tap 40 32\nuntil-scene BookMenuSence\nwait 3\nscreenshot " + shot + "\n";
}

// After the lesson: the book menu and its message, closed by a tap on it, then the menu again.
std::string lessonEnd(const std::string& shot) {
  return "until-scene BookMenuSence 300\nwait 2\ntap 50 45\nwait 1\nscreenshot " + shot +
         "\nquit\n";
}

// Red where the badge of 今日学习 (16 %, 56 %) stands, left of its middle, clear of its number.
bool todayBadgeShown(const std::string& png) {
  return test::badgeShownAt(png, 77);
}

struct Runs {
  test::ScopedTimeZone zone{"Asia/Shanghai"};
  test::ScratchDir scratch;
  int count = 0;

  std::string file(const std::string& head) { return scratch.file(head + std::to_string(++count)); }
  std::vector<std::string> argv(const std::string& data, long long now, const std::string& script,
                                const std::string& trace) {
    return test::appArgv(data, now, scratch.write("s" + std::to_string(++count) + ".txt", script),
                         trace);
  }
  std::vector<engine::ValueMap> run(const std::string& data, long long now,
                                    const std::string& script) {
    const std::string trace = file("t") + ".jsonl";
    auto r = test::runApp(argv(data, now, script, trace), scratch.path(), trace);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return r.events;
  }
};

std::vector<engine::SqlRow> rowsOf(const std::string& data, const std::string& sql,
                                   std::vector<engine::SqlValue> params = {}) {
  std::string error;
  auto store = engine::SettingsStore::open(data + "settings.sqlite", error);
  std::vector<engine::SqlRow> rows;
  EXPECT_TRUE(store && store->query({sql, std::move(params)}, rows, error)) << error;
  return rows;
}

// Each book-menu entry's plan line and the badge in the screenshot taken there agree.
void expectBadge(const engine::ValueMap& plan, const std::string& shot) {
  const int tasks = plan.at("reviews").asInt() + plan.at("new").asInt();
  EXPECT_EQ(todayBadgeShown(shot), tasks > 0) << shot << ": " << tasks << " tasks";
}

// Day 2's lesson: the eight words, the first answered wrong (and right when it comes back).
std::string dayTwoAnswers() {
  std::string script = answerScript("zz", true);
  for (const char* w : {"hi", "goodbye", "bye", "hello", "I'm", "name", "my", "your"})
    script += answerScript(w, false);
  return script;
}

TEST(LessonCliTest, ThreeDaysOfTheLessonAndAKillInTheMiddleOfTheSecond) {
  Runs runs;
  const std::string data = runs.scratch.file("data/");

  // Day 1: cards only.
  const std::string menu1 = runs.file("menu") + ".png", after1 = runs.file("after") + ".png";
  auto events =
      runs.run(data, kDayOne,
               openBook(true, menu1) + "tap 16 56\nuntil-scene WordSence\n" + lessonEnd(after1));
  auto plans = test::eventsNamed(events, "plan");
  ASSERT_EQ(plans.size(), 3u) << "menu, lesson start, menu after";
  EXPECT_EQ(plans[0].at("date").asString(), "2027-03-01");
  EXPECT_EQ(plans[0].at("reviews").asInt(), 0);
  EXPECT_EQ(plans[0].at("new").asInt(), 8);
  expectBadge(plans[0], menu1);
  expectBadge(plans[2], after1);
  EXPECT_TRUE(test::eventsNamed(events, "answer").empty());
  auto memory = test::eventsNamed(events, "memory");
  ASSERT_EQ(memory.size(), 8u);
  for (std::size_t i = 0; i < memory.size(); ++i) {
    EXPECT_EQ(memory[i].at("word").asString(), kFirstWords[i]);
    EXPECT_EQ(static_cast<long long>(memory[i].at("due").asDouble()), kMidnightOne + kDay);
  }
  auto done = test::eventsNamed(events, "lesson-done");
  ASSERT_EQ(done.size(), 1u);
  EXPECT_EQ(done[0].at("streak").asInt(), 1);

  // Day 2, killed after its fifth answer, in a copy of the folder.
  const std::string killedData = runs.scratch.file("killed/");
  std::filesystem::copy(data, killedData, std::filesystem::copy_options::recursive);
  {
    const std::string trace = runs.file("killed") + ".jsonl";
    test::BackgroundProcess app;
    ASSERT_TRUE(app.start(runs.argv(killedData, kDayOne + kDay,
                                    openBook(false, runs.file("m") + ".png") +
                                        "tap 16 56\nuntil-scene TestKeyboardSence\nwait 1.5\n" +
                                        dayTwoAnswers() + "wait 100000\n",
                                    trace),
                          runs.scratch.file("err.txt")));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (test::eventsNamed(test::parseJsonLines(test::readFileBytes(trace)), "answer").size() <
           5) {
      ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the answers never came";
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(app.stop(SIGKILL), -1);
    const auto answers =
        test::eventsNamed(test::parseJsonLines(test::readFileBytes(trace)), "answer");
    ASSERT_GE(answers.size(), 5u);
    for (const auto& a : answers) {
      const std::string word = a.at("word").asString();
      SCOPED_TRACE(word);
      const engine::SqlValue w(word), since(kMidnightOne + kDay);
      EXPECT_EQ(rowsOf(killedData,
                       "SELECT 1 FROM memory WHERE word = ? AND last_review >= ? AND reviews > 0",
                       {w, since})
                    .size(),
                1u);
      EXPECT_EQ(rowsOf(killedData, "SELECT 1 FROM record_words WHERE word = ? AND answered >= ?",
                       {w, since})
                    .size(),
                1u);
      if (!a.at("right").asBool()) {
        EXPECT_EQ(rowsOf(killedData, "SELECT 1 FROM notebook WHERE word = ?", {w}).size(), 1u);
      }
    }
  }

  // Day 2 to its end: the eight words asked, then eight more cards.
  const std::string menu2 = runs.file("menu") + ".png", after2 = runs.file("after") + ".png";
  events =
      runs.run(data, kDayOne + kDay,
               openBook(false, menu2) + "tap 16 56\nuntil-scene TestKeyboardSence\nwait 1.5\n" +
                   dayTwoAnswers() + "until-scene WordSence 20\n" + lessonEnd(after2));
  plans = test::eventsNamed(events, "plan");
  ASSERT_EQ(plans.size(), 3u);
  EXPECT_EQ(plans[0].at("reviews").asInt(), 8);
  EXPECT_EQ(plans[0].at("new").asInt(), 8);
  expectBadge(plans[0], menu2);
  expectBadge(plans[2], after2);
  auto answers = test::eventsNamed(events, "answer");
  ASSERT_EQ(answers.size(), 9u);
  std::vector<std::string> asked, sources;
  for (const auto& a : answers) {
    asked.push_back(a.at("word").asString());
    sources.push_back(a.at("source").asString());
  }
  const std::vector<std::string> expectedAsked = {"hello", "hi",   "goodbye", "bye", "hello",
                                                  "I'm",   "name", "my",      "your"};
  EXPECT_EQ(asked, expectedAsked) << "lowest recall first; the wrong one after three others";
  for (std::size_t i = 0; i < sources.size(); ++i)
    EXPECT_EQ(sources[i], i == 4 ? "retry" : "lesson") << i;
  std::vector<engine::ValueMap> rounds;
  for (const auto& r : test::eventsNamed(events, "record"))
    if (r.at("kind").asString() == "round") rounds.push_back(r);
  ASSERT_EQ(rounds.size(), 1u);
  EXPECT_EQ(rounds[0].at("source").asString(), "lesson");
  EXPECT_EQ(rounds[0].at("questions").asInt(), 8) << "first answers only";
  EXPECT_EQ(rounds[0].at("right").asInt(), 7);
  done = test::eventsNamed(events, "lesson-done");
  ASSERT_EQ(done.size(), 1u);
  EXPECT_EQ(done[0].at("streak").asInt(), 2);
  // The wrong word is due the next day, the right ones two days on; its notebook box stays 1.
  for (const std::string& w : kFirstWords) {
    const auto row = rowsOf(data, "SELECT due FROM memory WHERE word = ?", {engine::SqlValue(w)});
    ASSERT_EQ(row.size(), 1u) << w;
    EXPECT_EQ(engine::sqlInt(row[0][0]), kMidnightOne + (w == "hello" ? 2 : 3) * kDay) << w;
  }
  const auto box = rowsOf(data, "SELECT box FROM notebook WHERE word = 'hello'");
  ASSERT_EQ(box.size(), 1u);
  EXPECT_EQ(engine::sqlInt(box[0][0]), 1);

  // Day 3: the wrong one comes back, the right ones do not. Back after two answers leaves
  // the lesson with them kept: the menu's plan has the seven words left, and the lesson goes on
  // with those.
  std::string dayThree = openBook(false, runs.file("menu") + ".png") +
                         "tap 16 56\nuntil-scene TestKeyboardSence\nwait 1.5\n" +
                         answerScript("", true) + answerScript("", true) +
                         "key back\nuntil-scene BookMenuSence\nwait 3\ntap 16 56\n"
                         "until-scene TestKeyboardSence\nwait 1.5\n";
  for (int i = 0; i < 14; ++i) dayThree += answerScript("", true);
  events = runs.run(data, kDayOne + 2 * kDay, dayThree + "quit\n");
  plans = test::eventsNamed(events, "plan");
  ASSERT_EQ(plans.size(), 4u) << "menu, lesson, menu after back, lesson again";
  EXPECT_EQ(plans[0].at("reviews").asInt(), 9) << "hello and the eight cards of day 2";
  EXPECT_EQ(plans[2].at("reviews").asInt(), 7);
  EXPECT_EQ(plans[2].at("new").asInt(), 8);
  std::vector<std::string> firstAsks;
  for (const auto& a : test::eventsNamed(events, "answer"))
    if (a.at("source").asString() == "lesson") firstAsks.push_back(a.at("word").asString());
  const std::set<std::string> dayThreeWords(firstAsks.begin(), firstAsks.end());
  EXPECT_EQ(firstAsks.size(), 9u) << "each word asked first once, before and after back";
  EXPECT_EQ(dayThreeWords.size(), 9u);
  EXPECT_TRUE(dayThreeWords.count("hello"));
  for (std::size_t i = 1; i < kFirstWords.size(); ++i)
    EXPECT_FALSE(dayThreeWords.count(kFirstWords[i])) << kFirstWords[i];
}

// The parent's two settings, a tap stepping each through its choices, stored for every book.
TEST(LessonCliTest, TheParentStepsTheMinutesAndTheRetentionTarget) {
  Runs runs;
  const std::string data = runs.scratch.file("data/");
  runs.run(data, kDayOne, "until-scene MenuSence 60\nwait 1\ntap 68 22\nwait 1\nquit\n");
  const std::string lock = "until-scene MenuSence 60\nwait 1\ntap 90 6\nwait 1\n";
  // The question this second asks, on a copy of the folder.
  const std::string probe = runs.scratch.file("probe/");
  std::filesystem::copy(data, probe, std::filesystem::copy_options::recursive);
  const auto asks = test::eventsNamed(runs.run(probe, kDayOne, lock + "quit\n"), "gate-ask");
  ASSERT_EQ(asks.size(), 1u);
  std::string script = lock;
  for (char c : std::to_string(asks[0].at("a").asInt() * asks[0].at("b").asInt())) {
    const int i = c - '1';
    script += c == '0' ? std::string("tap 50 21\n")
                       : "tap " + std::to_string(30 + 20 * (i % 3)) + " " +
                             std::to_string(48 - 9 * (i / 3)) + "\n";
  }
  script += "tap 70 21\nuntil-scene ParentSence\nwait 1\n";
  for (int i = 0; i < 3; ++i) script += "tap 15 71.5\nwait 0.5\n";
  script += "tap 62 71.5\nwait 0.5\nquit\n";
  std::vector<std::pair<std::string, int>> written;
  for (const auto& e : test::eventsNamed(runs.run(data, kDayOne, script), "setting")) {
    const std::string key = e.at("key").asString();
    if (key.rfind("lesson", 0) == 0) written.emplace_back(key, e.at("value").asInt());
  }
  const std::vector<std::pair<std::string, int>> expected = {{"lessonMinutes", 15},
                                                             {"lessonMinutes", 20},
                                                             {"lessonMinutes", 5},
                                                             {"lessonRetentionPercent", 95}};
  EXPECT_EQ(written, expected);
}

}  // namespace
}  // namespace wf
