// What counts as right follows what the prompt gave, seen from outside: the real program on the
// shipped content, driven by scripts, its trace's `answer` lines and the notebook it stores.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/storage/settings_store.h"
#include "support/app_run.h"
#include "support/json_line.h"
#include "support/process.h"
#include "support/scoped_time_zone.h"
#include "support/scratch_dir.h"

namespace wf {
namespace {

// Noon, UTC; the next local day starts 12 hours later.
constexpr long long kNoon = 1779969600;
constexpr long long kDay = 86400;

// `count` questions answered with the same text, each wrong one's copy step skipped (the skip
// button is hidden after a right answer, so its tap then does nothing).
std::string sameAnswer(const std::string& typed, int count) {
  std::string script;
  for (int i = 0; i < count; ++i)
    script += test::keyboardTaps(typed) + "tap 85 8\nwait 2.7\ntap 88 84\nwait 0.2\n";
  return script + "wait 1\nquit\n";
}

const std::string kToBook1 =
    "until-scene MenuSence 60\nwait 1\ntap 40 32\nuntil-scene BookMenuSence\nwait 3\n";
// A fresh folder: consent first. Then book 1's test of unit 1 (ticked at the start), type 1 or
// type 2 (the option at 58 %, 70 %).
std::string firstTest(int type) {
  return "until-scene MenuSence 60\nwait 1\ntap 68 22\nwait 1\ntap 40 32\n"
         "until-scene BookMenuSence\nwait 3\ntap 22 19\nuntil-scene TestOptionSence\nwait 1.5\n" +
         std::string(type == 2 ? "tap 58 70\nwait 0.5\n" : "") +
         "tap 50 9\nuntil-scene TestKeyboardSence\nwait 1.5\n";
}

struct Runs {
  test::ScopedTimeZone zone{"UTC"};
  test::ScratchDir scratch;
  int count = 0;

  // "t3.jsonl", built without the temporaries that the compiler's overlap check misreads.
  std::string numbered(const char* head, const char* tail) const {
    std::string name = head;
    name += std::to_string(count);
    name += tail;
    return name;
  }

  // Runs the script to its end; gives the trace's `answer` lines, the others in `events`.
  std::vector<engine::ValueMap> events;
  std::vector<engine::ValueMap> run(const std::string& data, long long now,
                                    const std::string& script) {
    ++count;
    const std::string trace = scratch.file(numbered("t", ".jsonl"));
    const std::vector<std::string> argv =
        test::appArgv(data, now, scratch.write(numbered("s", ".txt"), script), trace);
    auto r = test::runApp(argv, scratch.path(), trace);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    events = r.events;
    return test::eventsNamed(events, "answer");
  }
};

// The words answered right, and every word asked, at their first ask; a word answered wrong in
// a review is asked once more ("retry"), and that answer is judged by the same rule.
struct Marks {
  std::set<std::string> right;
  std::set<std::string> asked;
  std::set<std::string> retriedRight;
};
Marks marksOf(const std::vector<engine::ValueMap>& answers, const std::string& source) {
  Marks m;
  for (const auto& a : answers) {
    const std::string& asked = a.at("source").asString();
    if (asked == "retry") {
      EXPECT_EQ(source, "review") << "only a review asks a wrong word again";
      if (a.at("right").asBool()) m.retriedRight.insert(a.at("word").asString());
      continue;
    }
    EXPECT_EQ(asked, source);
    m.asked.insert(a.at("word").asString());
    if (a.at("right").asBool()) m.right.insert(a.at("word").asString());
  }
  return m;
}

std::set<std::string> notebookWords(const std::string& data) {
  std::string error;
  auto store = engine::SettingsStore::open(data + "settings.sqlite", error);
  EXPECT_TRUE(store) << error;
  std::vector<engine::SqlRow> rows;
  std::set<std::string> words;
  if (!store) return words;
  EXPECT_TRUE(store->query({"SELECT word FROM notebook", {}}, rows, error)) << error;
  for (const auto& r : rows) words.insert(engine::sqlText(r[0]));
  return words;
}

const std::set<std::string> kUnit1 = {"hello", "hi", "goodbye", "bye", "I'm",
                                      "name",  "my", "your",    "Mr",  "Miss"};

TEST(AnswerRulesCliTest, TheSoundAloneTakesAHomophoneAndTheReviewOnlyTheWord) {
  Runs runs;
  // Type 2, "by" for every question: only "bye" sounds like it, though "by" is no series word.
  const std::string data = runs.scratch.file("data/");
  Marks m = marksOf(runs.run(data, kNoon, firstTest(2) + sameAnswer("by", 10)), "test");
  EXPECT_EQ(m.asked, kUnit1);
  EXPECT_EQ(m.right, std::set<std::string>{"bye"});
  std::set<std::string> missed = kUnit1;
  missed.erase("bye");
  EXPECT_EQ(notebookWords(data), missed);

  // The next day's review plays the recording and shows the meaning: "bye" is not "goodbye",
  // though they share 再见, nor anything else.
  m = marksOf(runs.run(data, kNoon + kDay,
                       kToBook1 + "tap 84 56\nuntil-scene TestKeyboardSence\nwait 1.5\n" +
                           sameAnswer("bye", 18)),
              "review");
  EXPECT_EQ(m.asked, missed);
  EXPECT_EQ(m.right, std::set<std::string>{});
  EXPECT_EQ(m.retriedRight, std::set<std::string>{});
}

TEST(AnswerRulesCliTest, TheMeaningAloneTakesNoHomophoneAndACapitalInLowerCase) {
  Runs runs;
  Marks m = marksOf(runs.run(runs.scratch.file("a/"), kNoon, firstTest(1) + sameAnswer("by", 10)),
                    "test");
  EXPECT_EQ(m.asked, kUnit1);
  EXPECT_EQ(m.right, std::set<std::string>{}) << "再见 shown: \"by\" is no answer";
  // "Mr" typed without its capital is right; 再见 takes either word that means it.
  m = marksOf(runs.run(runs.scratch.file("b/"), kNoon, firstTest(1) + sameAnswer("mr", 10)),
              "test");
  EXPECT_EQ(m.right, std::set<std::string>{"Mr"});
  m = marksOf(runs.run(runs.scratch.file("c/"), kNoon, firstTest(1) + sameAnswer("bye", 10)),
              "test");
  EXPECT_EQ(m.right, (std::set<std::string>{"bye", "goodbye"}));
}

// The copy step after a wrong answer shows the word as written and, like the answer, takes a
// capital it needs in lower case ("mr", "i'm").
TEST(AnswerRulesCliTest, TheCopyStepTakesTheWordWithoutItsCapitals) {
  Runs runs;
  std::vector<std::string> order;
  for (const auto& a :
       runs.run(runs.scratch.file("probe/"), kNoon, firstTest(1) + sameAnswer("zz", 10)))
    order.push_back(a.at("word").asString());
  ASSERT_EQ(order.size(), 10u);
  std::string script = firstTest(1);
  for (const std::string& word : order) {
    std::string lower;
    for (char c : word)
      lower.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
    script += test::keyboardTaps("zz") + "tap 85 8\nwait 2.7\n" + test::keyboardTaps(lower) +
              "tap 85 8\nwait 0.5\n";
  }
  const auto answers = runs.run(runs.scratch.file("data/"), kNoon, script + "wait 1\nquit\n");
  ASSERT_EQ(answers.size(), 10u) << "the copies are no answers";
  for (std::size_t i = 0; i < answers.size(); ++i) {
    EXPECT_EQ(answers[i].at("word").asString(), order[i]);
    EXPECT_FALSE(answers[i].at("right").asBool());
  }
  // Every copy was taken: the right sound once per question, and the round reached its end.
  int rightSounds = 0;
  bool ended = false;
  for (const auto& e : runs.events) {
    if (e.at("ev").asString() != "effect") continue;
    rightSounds += e.at("file").asString() == "ef_right.mp3";
  }
  for (const auto& e : runs.events)
    ended = ended || (e.at("ev").asString() == "record" && e.at("kind").asString() == "round");
  EXPECT_EQ(rightSounds, 10);
  EXPECT_TRUE(ended);
}

}  // namespace
}  // namespace wf
